// Pieces of the catalog shared between its source files and not part of its public face.
#pragma once

#include "catalog.h"

namespace colony::catalog_detail {

// Adds the pins of every role (from the links, then by rule) and teaches stocks and
// sources their good and physical domains; runs at the end of every load.
void build_role_pins(Catalog& cat);

// Rebuilds Catalog::links_by_from from Catalog::links.
void build_link_index(Catalog& cat);

// Number readers of the loader: leading blanks, sign, digits; the rest of the field is ignored.
// Anything unreadable, infinite or not a number reads as 0; a float is held within
// +-kMaxCatalogNumber.
inline constexpr float kMaxCatalogNumber = 1.0e9f;
float read_float(std::string_view field);
// Base-10 integer, saturated to the 32-bit range.
int32_t read_int(std::string_view field);

}  // namespace colony::catalog_detail
