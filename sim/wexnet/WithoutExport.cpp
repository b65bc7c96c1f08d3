// A gauge file named "WexnetPlayer.gau" that lacks get_main_data_pointer, as
// an unrelated or damaged gauge of that name would. For tests only.
#if defined(_WIN32)
#define WEXNET_EXPORT __declspec(dllexport)
#else
#define WEXNET_EXPORT __attribute__((visibility("default")))
#endif

extern "C" WEXNET_EXPORT int wexnet_version(void) { return 0; }
