#pragma once
// The on-screen UI's components: RectTransform, Canvas, Text, Image.
namespace qv {

void RegisterUiClasses();

}  // namespace qv
