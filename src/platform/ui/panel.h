#pragma once

#include "platform/ui/image.h"

namespace sb {

/// A backdrop image for a group of widgets; an Image by another name, so that scenes read as
/// they are meant.
class Panel : public Image {};

}  // namespace sb
