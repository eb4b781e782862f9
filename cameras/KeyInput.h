// Keyboard polling for the cameras: one replaceable hook so tests can hold keys without a keyboard.
#pragma once
#include <FL/Fl.H>

class KelObject;

// True while the key (an FLTK key number such as FL_Left, 'w' or FL_KP + '8') is held down now.
inline bool toolkitKeyIsDown(int key) { return Fl::get_key(key) != 0; }

// The cameras read the keyboard only through this pointer; tests point it at a fake.
inline bool (*keyIsDown)(int key) = toolkitKeyIsDown;

// While 'c' is held, flips the camera's head light (OpenGL light 1) and returns true.
// NOTE: it flips on every poll while the key is held, not once per press.
bool pollHeadLightKey(KelObject& camera);
