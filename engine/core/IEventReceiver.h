// IEventReceiver: anything that is offered events (the application, the GUI, scene managers,
// camera controllers and triggers).
#pragma once

#include "SEvent.h"

namespace krx {

class IEventReceiver {
public:
    virtual ~IEventReceiver() = default;

    // Offers an event; returns true when the receiver consumed it.
    virtual bool handleEvent(const SEvent& event) = 0;
};

} // namespace krx
