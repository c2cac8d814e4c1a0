// A library named like a sound plug-in but without the entry point.
extern "C" int svpNothingHere() { return 0; }
