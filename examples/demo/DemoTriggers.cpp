// The demo's triggers part.
#include "DemoKit.h"

void addDemoTriggers(SDemo& demo) {
    (void)demo;
}
