/*
 * Writes a chunk's price into a label once, at Start; a later price change needs another ShowText
 * call. With a chunkPrice of 500 the label reads "$500 购买".
 */
#include "ui/ExtendCanvasController.h"

#include "host/ui/Text.h"
#include "world/ChunkController.h"

namespace qv {

void ExtendCanvasController::ShowText(const std::string& s) {
    GameObject* go = textGo.get();
    if (!go) return;
    if (auto* label = go->GetComponent<Text>()) label->text = s;
}

void ExtendCanvasController::Start() {
    GameObject* chunk = chunkGo.get();
    // Without a chunk or its controller the label keeps the text it had.
    auto* controller = chunk ? chunk->GetComponent<ChunkController>() : nullptr;
    if (controller) ShowText("$" + std::to_string(controller->chunkPrice) + " 购买");
}

void ExtendCanvasController::Describe(ClassInfo<ExtendCanvasController>& c) {
    c.field("textGo", &ExtendCanvasController::textGo)
        .field("chunkGo", &ExtendCanvasController::chunkGo)
        .op("ShowText", &ExtendCanvasController::ShowText);
}

}  // namespace qv
