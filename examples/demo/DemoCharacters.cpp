// The demo's characters part.
#include "DemoKit.h"

void addDemoCharacters(SDemo& demo) {
    (void)demo;
}
