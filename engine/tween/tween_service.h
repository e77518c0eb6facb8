// The tween service. (Stub: the tween module replaces this file.)
#pragma once

namespace engine {

class TweenService {
public:
    void update(float dt, float unscaledDt);  // step 5
};

}  // namespace engine
