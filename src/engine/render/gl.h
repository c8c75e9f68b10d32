#pragma once
// The one place that includes the GLES 3.0 headers.
#include <GLES3/gl3.h>
