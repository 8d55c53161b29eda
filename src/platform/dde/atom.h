// Atoms: names that fit into half a message parameter.

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qv {

enum class Atom : std::uint16_t {};

// Every call makes an atom of its own, which keeps the name's length and letter case: DDE items hold
// paths. The empty name is the null atom.
Atom GlobalAddAtom(std::string_view name);

// Empty for an unknown atom.
std::string GlobalGetAtomName(Atom atom);

void GlobalDeleteAtom(Atom atom);

std::size_t GlobalAtomCount();

}  // namespace qv
