/*
 * Gives every screen hook a default, so that a screen overrides just the ones it needs. Start and
 * PreStart record the screen as the current one in the engine holder, the end of a fade-out kills
 * it, and the remaining hooks are empty.
 */
#include "fenlow/screen/Screen.h"

#include "fenlow/gameEngine.h"

namespace fenlow::screen {

void Screen::OnTouchHit(int32_t, int32_t, int32_t) {}
void Screen::OnTouchClick(int32_t, int32_t, int32_t) {}
void Screen::OnTouchFling(int32_t, int32_t, double, double, double, int32_t) {}
void Screen::OnTouchReleased(int32_t, int32_t, int32_t) {}
void Screen::OnTouchDragged(int32_t, int32_t, int32_t, int32_t, int32_t) {}
void Screen::OnTouchLongPress(int32_t, int32_t, int32_t) {}
void Screen::OnAnyKeyHit() {}
void Screen::OnKeyHit(int32_t) {}
void Screen::OnAnyKeyDown() {}
void Screen::OnKeyDown(int32_t) {}
void Screen::OnAnyKeyReleased() {}
void Screen::OnKeyReleased(int32_t) {}
void Screen::OnMouseHit(int32_t, int32_t, int32_t) {}
void Screen::OnMouseDown(int32_t, int32_t, int32_t) {}
void Screen::OnMouseReleased(int32_t, int32_t, int32_t) {}
// The base version leaves _currentScreen as it is, even when it points at this screen.
void Screen::Kill() {}
// An override has to call this, as dumLoading does, or set _currentScreen itself.
void Screen::Start() { gameEngine::getInstance()._currentScreen = this; }
void Screen::PreStart() { gameEngine::getInstance()._currentScreen = this; }
// Kill is virtual, so the screen's own clean-up runs here.
void Screen::PostFadeOut() { Kill(); }
void Screen::PostFadeIn() {}
void Screen::Update() {}
void Screen::Suspend() {}
void Screen::Resume() {}

}  // namespace fenlow::screen
