#pragma once
// The version label: shows the application's version, the string a save records.
#include "host/core/Component.h"

namespace qv {

class VersionManager final : public Component {
public:
    void Start() override;
};

}  // namespace qv
