// The process's atom table.

#include "platform/dde/atom.h"

#include "platform/handle_table.h"

namespace qv {
namespace {

// One table holds the names behind the atoms, and the functions below add, find, take out and
// count its entries.
HandleTable<Atom, std::string> atoms;

}  // namespace

Atom GlobalAddAtom(std::string_view name) {
    return name.empty() ? Atom{} : atoms.Add(std::string{name});
}

std::string GlobalGetAtomName(Atom atom) {
    const std::string* name = atoms.Find(atom);
    // A copy, so it outlasts the atom.
    return name ? *name : std::string{};
}

void GlobalDeleteAtom(Atom atom) {
    atoms.Take(atom);
}

std::size_t GlobalAtomCount() {
    return atoms.All().size();
}

}  // namespace qv
