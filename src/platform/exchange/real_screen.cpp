// The real screen in use.

#include "platform/exchange/real_screen.h"

namespace qv {
namespace {

RealScreen* current = nullptr;

}  // namespace

RealScreen* CurrentRealScreen() {
    return current;
}

void SetRealScreen(RealScreen* screen) {
    current = screen;
}

}  // namespace qv
