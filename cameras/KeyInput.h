// Keyboard polling for the cameras: one replaceable hook so tests can hold keys without a keyboard.
#pragma once
#include <cstdint>
#include <FL/Fl.H>

class KelObject;
class Fl_Window;

// The window whose keyboard focus the camera keys need: the main window, set when it is built.
// NOTE: Fl::get_key sees the whole display, keys typed into other programs included; so while the
// focus is elsewhere (or this is unset) every key reads as not held.
inline const Fl_Window* keyboardWindow = nullptr;
// A window beside it whose keyboard focus passes the camera keys too (the list of keys), or null.
inline const Fl_Window* companionWindow = nullptr;

// True while the key (an FLTK key number such as FL_Left, 'w' or FL_KP + '8') is held down now and
// keyboardWindow or companionWindow has the keyboard focus.
bool toolkitKeyIsDown(int key);

// The cameras read the keyboard only through this pointer; tests point it at a fake.
inline bool (*keyIsDown)(int key) = toolkitKeyIsDown;

// Time since the previous poll (msClock() kept in lastClock, which is updated) in units of 30 ms, the
// unit the cameras' speeds are given in.
float pollPeriods(uint32_t& lastClock);

// While 'c' is held, flips the camera's head light (OpenGL light 1) and returns true.
// NOTE: it flips on every poll while the key is held, not once per press.
bool pollHeadLightKey(KelObject& camera);
