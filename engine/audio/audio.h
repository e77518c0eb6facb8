// Audio: clips played by sources. (Stub: the audio module replaces this file.)
#pragma once

namespace engine {

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
};

class AudioSystem {
public:
    explicit AudioSystem(AudioDevice* device) : device_(device) {}
    void update() {}

private:
    AudioDevice* device_;
};

}  // namespace engine
