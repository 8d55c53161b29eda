// The desktop in use.

#include "platform/window/desktop.h"

namespace qv {
namespace {

Desktop* current = nullptr;

}  // namespace

Desktop* CurrentDesktop() {
    return current;
}

void SetDesktop(Desktop* desktop) {
    current = desktop;
}

bool IsKeyDown(Key key) {
    return current && current->IsKeyDown(key);
}

}  // namespace qv
