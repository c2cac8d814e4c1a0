// The demo's script part.
#include "DemoKit.h"

void addDemoScript(SDemo& demo) {
    (void)demo;
}
