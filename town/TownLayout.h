// The fixed town: creates every top-level object in order, places it and attaches its behaviours.
#pragma once

class KelObject;

// Fills theWorld (ending with the fly camera and the map camera) and returns the fly camera.
KelObject* buildTown();
