// The shell's GL seam for the map's cached layers (map_layers.h): textures drawn into through a framebuffer object of the current context.
#pragma once

#include "map_layers.h"

namespace colony {

// The seam on the current GL context, with the library's OpenGL 3 renderer started; a seam that is
// not available (the screens then draw straight into the frame) when the context lacks
// framebuffer objects.
LayerTextureSeam gl_layer_seam();
// Frees the framebuffer; the textures must have been given back first (release_layer_textures).
void shut_down_gl_layer_seam();

}  // namespace colony
