// A menu that does nothing, so that a timed session ends with a real
// hand-over whose cost is the exec alone.
int main() { return 0; }
