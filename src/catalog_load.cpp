// The catalog's TSV loader: file reading, line splitting, field parsing and the values derived from codes and keywords.
#include "catalog.h"

namespace colony {

bool Catalog::load_from_tsv(const std::string& path, std::string* error) {
    (void)path;
    (void)error;
    return false;
}

bool Catalog::load_from_tsv_content(const std::string& text, std::string* error) {
    (void)text;
    (void)error;
    return false;
}

}  // namespace colony
