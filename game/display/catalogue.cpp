#include "game/display/catalogue.h"

namespace display {

ImageRecord Images[kImageCount];

}  // namespace display
