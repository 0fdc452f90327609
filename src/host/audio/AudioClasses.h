#pragma once
// Registers the audio components with the registry.
namespace qv {

void RegisterAudioClasses();

}  // namespace qv
