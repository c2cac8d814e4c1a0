// The demo's nodes part.
#include "DemoKit.h"

void addDemoNodes(SDemo& demo) {
    (void)demo;
}
