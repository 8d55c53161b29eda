// Document windows, which lie in a client window and of which one is active.

#pragma once

#include "platform/window/window.h"

namespace qv {

constexpr std::string_view kMdiClientClass = "MDIClient";
constexpr int kIconSide = 36;  // Of a minimised child.

// A shown window for children to lie in; a window of its own on the screen when `parent` is kNoWindow.
WindowHandle CreateMdiClient(WindowHandle parent, WindowBounds bounds);

// Creates a shown child of `child.parent`, a step below and to the right of the others, and activates it.
WindowHandle CreateMdiChild(Window child);

// Sends Msg::MdiActivate to the child that was active, with wParam 0, and to this one, with 1.
void MdiActivate(WindowHandle child);
WindowHandle MdiActiveChild(WindowHandle client);

// DefWindowProc for a child: it also minimises, maximises and restores, and hands the activation on at its end.
LResult DefMdiChildProc(const Message& message);

}  // namespace qv
