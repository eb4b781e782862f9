// The one place that pulls in OpenGL: GLEW must come before any other GL header.
#pragma once
#include <GL/glew.h>
#include <GL/glu.h>
