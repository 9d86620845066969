// Role pins: one pin per role end of every link, then the rule pins every role kind receives.
#include "catalog.h"

namespace colony {
}  // namespace colony
