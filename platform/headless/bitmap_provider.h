// Where the headless back end finds the module's bitmap resources: a
// provider function registered by whoever can make the pictures.
#pragma once

#include <functional>

#include "platform/window.h"

namespace platform::headless {

// Bitmap::LoadFromModule(id) asks the provider (an empty bitmap when none
// is set or it returns an empty one) and stamps the bitmap with the id.
// Pass an empty function to remove it.
void SetBitmapProvider(std::function<Bitmap(int resourceId)> provider);

}  // namespace platform::headless
