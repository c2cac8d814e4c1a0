// The demo's sound part.
#include "DemoKit.h"

void addDemoSound(SDemo& demo) {
    (void)demo;
}
