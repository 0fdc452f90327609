/*
 * Fills the object's Text with the application's version; without a Text nothing happens.
 */
#include "core/VersionManager.h"

#include "host/core/Application.h"
#include "host/ui/Text.h"

namespace qv {

void VersionManager::Start() {
    if (auto* label = gameObject().GetComponent<Text>()) label->text = Application::version();
}

}  // namespace qv
