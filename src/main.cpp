// Placeholder entry until the real back-end and main window land.
int main() { return 0; }
