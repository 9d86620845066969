// quelmaron-pack: writes an enciphered asset pack from a list of files.
int main() { return 1; }
