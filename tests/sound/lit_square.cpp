// tavelune-lit: waits until a square of the game window is lit, as the player sees it.
//
//   tavelune-lit WINDOW K SECONDS
//
// WINDOW is the game window's X id, K the square (1 to 9, laid out as on a numeric keypad). The
// middle of a lit square is orange, where a resting one is green and one that shows a digit dark:
// the square is lit once the mean red of the 60x60 pixels in its middle exceeds their mean green
// by more than 15 % of full scale. It looks every 20 ms over one connection to the X server, so
// that even a slow machine sees a square lit well within the tick that lights it; a screenshot
// tool started for each look took up to 4 s a look on an emulated machine, longer than a tick.
// Prints "lit" and exits 0 once the square is lit; exits 1 when SECONDS have passed first, 2 when
// it cannot read the window's pixels (a window that is not viewable yet is looked at again).
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <xcb/xcb.h>

namespace {

constexpr int kPatch = 60;

int usage() {
    std::fprintf(stderr, "usage: tavelune-lit WINDOW K SECONDS (K from 1 to 9)\n");
    return 2;
}

// The bits a pixel of that depth takes in a Z-format image, or 0 if the server has no such format.
int bitsPerPixel(const xcb_setup_t* setup, std::uint8_t depth) {
    for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem != 0;
         xcb_format_next(&formats)) {
        if (formats.data->depth == depth) {
            return formats.data->bits_per_pixel;
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        return usage();
    }
    const auto window = static_cast<xcb_window_t>(std::strtoul(argv[1], nullptr, 0));
    const int k = std::atoi(argv[2]);
    const double seconds = std::atof(argv[3]);
    if (window == 0 || k < 1 || k > 9) {
        return usage();
    }
    // The patch in the middle of square k, in the game window (its menu bar included).
    const auto x = static_cast<std::int16_t>(196 + ((k - 1) % 3) * 79);
    const auto y = static_cast<std::int16_t>(50 + (2 - (k - 1) / 3) * 79);

    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection) != 0) {
        std::fprintf(stderr, "tavelune-lit: cannot open the display\n");
        return 2;
    }
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int status = 1;
    while (std::chrono::steady_clock::now() < deadline) {
        xcb_generic_error_t* error = nullptr;
        xcb_get_image_reply_t* image = xcb_get_image_reply(
            connection,
            xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, x, y, kPatch, kPatch, ~0U),
            &error);
        std::free(error);
        if (image != nullptr) {
            if (image->depth != 24 || bitsPerPixel(setup, image->depth) != 32 ||
                xcb_get_image_data_length(image) < kPatch * kPatch * 4) {
                std::fprintf(stderr, "tavelune-lit: the window is not in 24-bit colour\n");
                std::free(image);
                status = 2;
                break;
            }
            // The server runs on this machine: its pixels are in this machine's byte order.
            const std::uint8_t* pixels = xcb_get_image_data(image);
            long redOverGreen = 0;
            for (int i = 0; i < kPatch * kPatch; ++i) {
                std::uint32_t pixel = 0;
                std::memcpy(&pixel, pixels + 4 * i, sizeof pixel);
                redOverGreen += static_cast<long>((pixel >> 16) & 0xff) -
                                static_cast<long>((pixel >> 8) & 0xff);
            }
            std::free(image);
            if (redOverGreen * 100 > 15L * 255 * kPatch * kPatch) {
                std::puts("lit");
                status = 0;
                break;
            }
        } else if (xcb_connection_has_error(connection) != 0) {
            std::fprintf(stderr, "tavelune-lit: the X server closed the connection\n");
            status = 2;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    xcb_disconnect(connection);
    return status;
}
