// The GTK tests run on one display (a private Xvfb, see tests/support/with_xvfb.sh).
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdio>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (!gtk_init_check()) {
        std::fprintf(stderr, "gtk_tests: no display to open (run under with_xvfb.sh)\n");
        return 1;
    }
    return RUN_ALL_TESTS();
}
