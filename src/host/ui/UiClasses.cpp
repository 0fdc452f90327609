/*
 * Registers the UI component classes with the Registry, each under the name of its class.
 */
#include "host/ui/UiClasses.h"

#include "host/core/Registry.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"

namespace qv {

void RegisterUiClasses() {
    Registry::Add<RectTransform>("RectTransform");
    Registry::Add<Canvas>("Canvas");
    Registry::Add<Text>("Text");
    Registry::Add<Image>("Image");
}

}  // namespace qv
