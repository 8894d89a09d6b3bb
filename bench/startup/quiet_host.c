// A host that is no host: it exits at once, so that a start-up with it measures Korobo's own
// start without a second program starting beside it.
int main(void) { return 0; }
