// Writes the starter sprites as PNG files: artgen [OUTPUT_FOLDER] (default assets/sprites).
// artgen --sheet FILE.png writes one overview picture of every sprite instead.
#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "sprite_book.h"

namespace {

bool SaveCanvas(const sb::art::Canvas& canvas, const std::filesystem::path& file) {
    // The surface points into this vector and does not own it, so the vector must stay alive and
    // unresized until SDL_FreeSurface.
    std::vector<uint8_t> bytes = canvas.Bytes();
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(bytes.data(), canvas.Width(), canvas.Height(), 32,
                                           canvas.Width() * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return false;
    // IMG_SavePNG returns 0 on success; the surface is freed on either outcome.
    const bool saved = IMG_SavePNG(surface, file.string().c_str()) == 0;
    SDL_FreeSurface(surface);
    if (!saved) std::fprintf(stderr, "artgen: cannot write %s: %s\n", file.c_str(), IMG_GetError());
    return saved;
}

bool SavePage(const sb::art::SpritePage& page, const std::filesystem::path& folder) {
    sb::art::Canvas canvas(page.width, page.height);
    page.draw(canvas);
    return SaveCanvas(canvas, folder / (page.name + ".png"));
}

/// Every sprite on one grey sheet, in cells of 136 pixels, to look the set over.
bool SaveSheet(const std::filesystem::path& file) {
    const auto pages = sb::art::StarterSprites();
    constexpr int kCell = 136, kColumns = 10;
    // Rounds up, so that a part-filled last row gets its space: 61 pages give (61 + 9) / 10 = 7
    // rows.
    const int rows = static_cast<int>((pages.size() + kColumns - 1) / kColumns);
    sb::art::Canvas sheet(kCell * kColumns, kCell * rows);
    sheet.Fill(sb::art::Box(0, 0, sheet.Width(), sheet.Height()), sb::art::Hex("#3c4150"));
    for (size_t i = 0; i < pages.size(); ++i) {
        // Each page gets its own canvas, because the draw functions place things from (0, 0) and
        // some flip the whole picture.
        sb::art::Canvas one(pages[i].width, pages[i].height);
        pages[i].draw(one);
        const int left = static_cast<int>(i % kColumns) * kCell,
                  top = static_cast<int>(i / kColumns) * kCell;
        // Pages are shrunk but never enlarged: a 256-pixel page gets 128 / 256 = 0.5, a 96-pixel
        // page stays at 1.
        const float scale = std::min(1.0f, (kCell - 8.0f) / std::max(one.Width(), one.Height()));
        const int w = static_cast<int>(one.Width() * scale),
                  h = static_cast<int>(one.Height() * scale);
        const int ox = left + (kCell - w) / 2, oy = top + (kCell - h) / 2;
        // Nearest-pixel sampling: each sheet pixel maps back through the scale, so at 0.5 column
        // 10 reads column 20.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                sheet.Blend(ox + x, oy + y,
                            one.At(static_cast<int>(x / scale), static_cast<int>(y / scale)), 1.0f);
    }
    return SaveCanvas(sheet, file);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--sheet") return SaveSheet(argv[2]) ? 0 : 1;
    const std::filesystem::path folder = argc > 1 ? argv[1] : "assets/sprites";
    std::error_code error;
    // An existing folder is no error, so a repeated run overwrites the same names. The folder has
    // to exist before slices.txt is opened in it.
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "artgen: cannot make %s: %s\n", folder.c_str(),
                     error.message().c_str());
        return 1;
    }
    int written = 0;
    std::ofstream slices(folder / "slices.txt");
    slices
        << "# Written by artgen. Sprites drawn in nine parts when a UI image stretches them: the\n"
           "# border (pixels from each edge) keeps its size, the middle stretches. \"name "
           "border\".\n";
    for (const auto& page : sb::art::StarterSprites()) {
        // The first failure ends the run; pictures already written stay on disk.
        if (!SavePage(page, folder)) return 1;
        if (page.sliceBorder > 0) slices << page.name << ' ' << page.sliceBorder << '\n';
        ++written;
    }
    // A failed open leaves the stream in a failed state and turns the writes above into no-ops, so
    // it shows up here.
    if (!slices) {
        std::fprintf(stderr, "artgen: cannot write %s\n", (folder / "slices.txt").c_str());
        return 1;
    }
    std::printf("artgen: %d sprites written to %s\n", written, folder.c_str());
    return 0;
}
