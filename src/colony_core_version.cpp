// Version string of the headless core library.
namespace colony {
const char* core_version() { return "QUELMARON core 0.1"; }
}
