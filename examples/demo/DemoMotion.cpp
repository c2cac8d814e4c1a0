// The demo's motion part.
#include "DemoKit.h"

void addDemoMotion(SDemo& demo) {
    (void)demo;
}
