/*
 * Adds the audio source type to the registry by name.
 */
#include "engine/audio/audio_source.h"
#include "engine/core/registry.h"

namespace engine {

void registerAudioTypes(TypeRegistry& r) {
    r.add<AudioSource>("AudioSource");
}

}  // namespace engine
