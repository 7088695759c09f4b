// inspect_menu: builds a menu from a sprite set the way the game does, replays
// a file of scripted input, and prints the widget tree and the callbacks the
// input fired, optionally drawing the menu into a PNG, for a check by hand.
//
//   inspect_menu [--resources DIR] SET SPRITE [--script FILE] [--png FILE]
//
// SET is the sprite-set folder below the bundle root (e.g. Menus/game_menus),
// SPRITE the menu's sprite. The engine and the game start headless (no window, no audio)
// on a 1920 x 1080 screen. One script line is one update step of 1/60 s:
//   menu_down menu_accept    actions pressed in that step (any action names)
//   pointer X Y              the pointer hovers at (X, Y), virtual units
//   click X Y                the pointer is pressed and released at (X, Y)
//   wait N                   N steps without input
//   # ...                    a comment; empty lines are skipped
// The tree is printed after the menu is built and after the script: per
// widget its name, kind, absolute rectangle, focus, and the visual state of a
// button or the frame label a sprite plays. The PNG is drawn in software
// from the textures' pixels, nearest texel, half the screen's size.

#include "Button.h"
#include "FileHandler.h"
#include "FrameTime.h"
#include "GameHooks.h"
#include "GameStartup.h"
#include "ITextureDevice.h"
#include "Menu.h"
#include "MenuItem.h"
#include "NullBackends.h"
#include "NullPrimitiveBatch.h"
#include "NullTextureBatch.h"
#include "PhysicalTexture.h"
#include "PlatformComponents.h"
#include "QuadDescription.h"
#include "RenderContext.h"
#include "ResourcesOption.h"
#include "RgbImage.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "Slider.h"
#include "System.h"
#include "SystemComponents.h"
#include "Texture.h"
#include "UserInput.h"
#include "WorkQueues.h"
#include "iRect.h"
#include "iVector2.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace zov;

// Run halves both values for the layout target, so the PNG measures 960 x 540 pixels while script
// positions stay in virtual units.
constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1080;
// Input time and menu time both advance by this value in each scripted step, so the two clocks
// stay in agreement.
constexpr float kStep = 1.0f / 60.0f;

int Usage()
{
    std::cerr << "usage: inspect_menu [--resources DIR] SET SPRITE [--script FILE] [--png FILE]\n";
    return 2;
}

// Keeps a copy of every image's pixels, so the PNG can be drawn without a GL.
class PixelTextureDevice : public ITextureDevice
{
public:
    // An image created without data keeps its size and channel count but has empty pixels, which
    // Find reports like an unknown name.
    struct Image
    {
        iVector2 size;
        int32_t channels = 0;
        std::vector<uint8_t> pixels;
    };

    // The caller's buffer is copied, because the PNG is drawn long after the upload. Rows are
    // taken as tightly packed: a 4 x 2 image with 4 channels copies 32 bytes. The counter is
    // raised before use, so the first name is 1.
    uint32_t CreateImage(const iVector2& pixelSize, int32_t channels, const uint8_t* pixels,
                         const TextureSampling&) override
    {
        Image& image = m_images[++m_lastName];
        image.size = pixelSize;
        image.channels = channels;
        if (pixels != nullptr) {
            image.pixels.assign(pixels, pixels + size_t(pixelSize.x) * size_t(pixelSize.y) * size_t(channels));
        }
        return m_lastName;
    }
    void SetSampling(uint32_t, const TextureSampling&) override {}
    void EnsureResident(uint32_t) override {}
    void DeleteImage(uint32_t name) override { m_images.erase(name); }

    // The pointer stays valid until DeleteImage is called for that name, since map nodes do not
    // move when other images are added or erased.
    const Image* Find(uint32_t name) const
    {
        const auto found = m_images.find(name);
        return found == m_images.end() || found->second.pixels.empty() ? nullptr : &found->second;
    }

private:
    uint32_t m_lastName = 0;
    std::map<uint32_t, Image> m_images;
};

// Draws every quad at once into an RGB image: each target pixel is mapped back
// into the quad's source (nearest texel) and blended, premultiplied, over
// what is there. Virtual units map to pixels by the screen layout.
class SoftwareBatch : public NullTextureBatch
{
public:
    // The batch holds references to the image, the device and the layout, so all three must
    // outlive it.
    SoftwareBatch(tools::Image& image, const PixelTextureDevice& device, const ScreenLayout& layout)
        : NullTextureBatch(1 << 20), m_image(image), m_device(device), m_layout(layout)
    {
    }

    // Quads are rasterised as soon as they arrive, so the transform must be stored here for Blit
    // to use until the next Begin. The blend mode and the effect go only to the base class; Blend
    // composes the same way whatever they are.
    void Begin(BlendMode mode, ITextureEffect* effect, const Matrix4& transform) override
    {
        NullTextureBatch::Begin(mode, effect, transform);
        m_pass = transform;
    }
    // The short overloads fill in the neutral values: a white tint, which unpacks to 1.0 in each
    // channel, no pivot, no turn and unit scale.
    void Draw(const Texture& texture, const fpVector2& position) override
    {
        Place(texture, position, texture.rect, 0xFFFFFFFFu, {}, 0.0f, {1.0f, 1.0f}, 0);
    }
    void DrawRotated(const Texture& texture, const fpVector2& position, float angle) override
    {
        Place(texture, position, texture.rect, 0xFFFFFFFFu, {}, angle, {1.0f, 1.0f}, 0);
    }
    void Draw(const Texture& texture, const fpVector2& position, const uint32_t& color) override
    {
        Place(texture, position, texture.rect, color, {}, 0.0f, {1.0f, 1.0f}, 0);
    }
    // The unnamed second colour and the unnamed float have no influence on the drawn pixels.
    void DrawScaled(const Texture& texture, const fpVector2& position, const uint32_t& color, const uint32_t&,
                    const fpVector2& pivot, float angle, float, const fpVector2& scale, uint32_t flags) override
    {
        Place(texture, position, texture.rect, color, pivot, angle, scale, flags);
    }
    void DrawRegion(const Texture& texture, const fpVector2& position, const fpRect& source, const uint32_t& color,
                    const uint32_t&, const fpVector2& pivot, float angle, float, const fpVector2& scale,
                    uint32_t flags) override
    {
        Place(texture, position, source, color, pivot, angle, scale, flags);
    }
    // The caller's matrix takes the place of the one Place would build, and the pass transform
    // still applies on top of it.
    void DrawTransformed(const Texture& texture, const Matrix4& transform, const fpRect& source, const uint32_t& color,
                         const uint32_t&, const fpVector2& pivot, uint32_t flags) override
    {
        Blit(texture.texture.get(), transform, source, color, pivot, flags);
    }
    // The description may carry no texture; Blit then counts the quad as unreadable and draws
    // nothing.
    void AddQuad(const QuadDescription& quad) override
    {
        Blit(quad.texture ? quad.texture->get() : nullptr, quad.transform, quad.source, quad.color, quad.pivot,
             quad.flags);
    }
    // The scale stretches the source onto the destination: a source 50 wide and a destination 200
    // wide give 4. An empty source side gives 0, which Blit drops as a flat quad instead of this
    // dividing by zero. The last argument leaves out the pass transform, so the destination is
    // read directly as virtual units.
    void AddQuad(const Texture& texture, const fpRect& destination, const fpRect& source, const uint32_t& color,
                 float) override
    {
        Matrix4 transform = Matrix4::Scaling(source.w != 0.0f ? destination.w / source.w : 0.0f,
                                             source.h != 0.0f ? destination.h / source.h : 0.0f, 1.0f);
        transform.m[12] = destination.x;
        transform.m[13] = destination.y;
        Blit(texture.texture.get(), transform, source, color, {}, 0, false);
    }

    // Counts each quad handed to Blit, including those that end up flat, off the image or without
    // pixels.
    size_t quads = 0;
    size_t unreadable = 0; // quads whose texture has no pixels here

private:
    // Builds the matrix with the x axis in m[0] and m[1], the y axis in m[4] and m[5], and the
    // translation in m[12] and m[13]. Scale acts before rotation: with a quarter turn and scale 2,
    // the local point (1, 0) lands at (0, 2) from the position. The pivot is not part of the
    // matrix; Blit subtracts it from the local coordinates, so the pivot point is what lands on
    // the position.
    void Place(const Texture& texture, const fpVector2& position, const fpRect& source, uint32_t color,
               const fpVector2& pivot, float angle, const fpVector2& scale, uint32_t flags)
    {
        const float c = std::cos(angle), s = std::sin(angle);
        Matrix4 transform = Matrix4::Identity();
        transform.m[0] = c * scale.x;
        transform.m[1] = s * scale.x;
        transform.m[4] = -s * scale.y;
        transform.m[5] = c * scale.y;
        transform.m[12] = position.x;
        transform.m[13] = position.y;
        Blit(texture.texture.get(), transform, source, color, pivot, flags);
    }

    void Blit(const PhysicalTexture* texture, const Matrix4& local, const fpRect& source, uint32_t color,
              const fpVector2& pivot, uint32_t flags, bool withPass = true)
    {
        // The qualified name calls the base version directly. An unqualified call would reach the
        // override above, which calls Blit again without end.
        NullTextureBatch::AddQuad(QuadDescription{});
        ++quads;
        const PixelTextureDevice::Image* pixels = texture ? m_device.Find(texture->GetGlName()) : nullptr;
        if (pixels == nullptr) {
            ++unreadable;
            return;
        }
        Matrix4 world = local;
        if (withPass) {
            Matrix4::Multiply(world, local, m_pass);
        }
        // Virtual units to pixels.
        const float k = m_layout.scale;
        const float* m = world.m;
        const float a = m[0] * k, b = m[1] * k, cc = m[4] * k, d = m[5] * k;
        const float tx = m[12] * k + m_layout.offset.x, ty = m[13] * k + m_layout.offset.y;
        // The determinant divides the inverse mapping below. Near zero the quad is squashed to a
        // line or a point, covers no area and has no inverse.
        const float det = a * d - b * cc;
        if (std::fabs(det) < 1e-12f) {
            return;
        }
        // The bounds start inside out, so the first corner replaces all four. The box around the
        // transformed corners limits the pixels to visit, also for a rotated quad.
        float lowX = 1e30f, lowY = 1e30f, highX = -1e30f, highY = -1e30f;
        for (const fpVector2 corner :
             {fpVector2(0, 0), fpVector2(source.w, 0), fpVector2(0, source.h), fpVector2(source.w, source.h)}) {
            const float lx = corner.x - pivot.x, ly = corner.y - pivot.y;
            const float px = lx * a + ly * cc + tx, py = lx * b + ly * d + ty;
            lowX = std::min(lowX, px), lowY = std::min(lowY, py);
            highX = std::max(highX, px), highY = std::max(highY, py);
        }
        // Logical units of the source to texels.
        const fpVector2 texel = texture->GetTexelScale();
        // Texels per logical unit. For example, a texel scale of 1/256 on an image 512 wide gives
        // 2, so logical x 10 reads column 20.
        const float toX = texel.x * float(pixels->size.x), toY = texel.y * float(pixels->size.y);
        // The upper bounds are exclusive and both ends are clipped to the image: x from 10.3 to
        // 12.2 visits columns 10 to 12. A quad wholly outside gives an empty range, so the loops
        // do not run.
        const int x0 = std::max(0, int(std::floor(lowX))), x1 = std::min(m_image.width, int(std::ceil(highX)));
        const int y0 = std::max(0, int(std::floor(lowY))), y1 = std::min(m_image.height, int(std::ceil(highY)));
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                // Samples at the pixel's centre, then applies the inverse of the 2 x 2 part and
                // adds the pivot back, which undoes the corner mapping above.
                const float dx = float(x) + 0.5f - tx, dy = float(y) + 0.5f - ty;
                float lx = (dx * d - dy * cc) / det + pivot.x;
                float ly = (dy * a - dx * b) / det + pivot.y;
                // The box of a rotated quad also holds pixels outside the quad; they are rejected
                // here. The far edges are excluded, so quads that share an edge do not both draw
                // it.
                if (lx < 0 || ly < 0 || lx >= source.w || ly >= source.h) {
                    continue;
                }
                // Mirroring happens within the source region, before its origin is added: in a
                // region 64 wide, local x 0.5 becomes 63.5. Flipping after adding the origin would
                // read from another part of the texture.
                if (flags & kQuadFlipHorizontal) {
                    lx = source.w - lx;
                }
                if (flags & kQuadFlipVertical) {
                    ly = source.h - ly;
                }
                const int u = int((source.x + lx) * toX), v = int((source.y + ly) * toY);
                // Blend indexes the pixels without a check of its own, so this test is what keeps
                // its reads inside the image.
                if (u < 0 || v < 0 || u >= pixels->size.x || v >= pixels->size.y) {
                    continue;
                }
                Blend(x, y, *pixels, u, v, color);
            }
        }
    }

    // Premultiplied texel times premultiplied colour, over the image.
    void Blend(int x, int y, const PixelTextureDevice::Image& pixels, int u, int v, uint32_t color)
    {
        // Pixels are stored row by row with the channels interleaved, hence row times width plus
        // column, times channels.
        const uint8_t* texel =
            &pixels.pixels[(size_t(v) * size_t(pixels.size.x) + size_t(u)) * size_t(pixels.channels)];
        // Starting from 1 makes an image with three channels opaque, because the loop below then
        // leaves alpha untouched. The array has four places, so an image may have at most four
        // channels.
        float rgba[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        if (pixels.channels == 1) {
            rgba[0] = rgba[1] = rgba[2] = rgba[3] = texel[0] / 255.0f; // alpha only: white text
        } else {
            for (int c = 0; c < pixels.channels; ++c) {
                rgba[c] = texel[c] / 255.0f;
            }
        }
        float tint[4];
        for (int c = 0; c < 4; ++c) {
            // Red sits in the lowest byte and alpha in the highest: 0xFF0000FF is opaque red.
            tint[c] = float((color >> (8 * c)) & 0xFFu) / 255.0f;
        }
        const float alpha = rgba[3] * tint[3];
        uint8_t* out = &m_image.rgb[(size_t(y) * size_t(m_image.width) + size_t(x)) * 3];
        for (int c = 0; c < 3; ++c) {
            // The source is not multiplied by alpha again, since texel and tint already contain
            // it. A one-channel texel of 128 with a white tint over the background of 40 gives 128
            // + 40 * (1 - 128/255), about 147.9, stored as 148. Adding 0.5 rounds to nearest, and
            // the clamp stops sums above 1 from wrapping in the byte.
            const float value = rgba[c] * tint[c] + out[c] / 255.0f * (1.0f - alpha);
            out[c] = uint8_t(std::clamp(value * 255.0f + 0.5f, 0.0f, 255.0f));
        }
    }

    tools::Image& m_image;
    const PixelTextureDevice& m_device;
    const ScreenLayout& m_layout;
    Matrix4 m_pass = Matrix4::Identity();
};

std::string KindOf(const MenuItem& item)
{
    // Applied to a reference, typeid yields the object's dynamic type, so a Button passed as a
    // MenuItem prints as Button. If demangling fails, the raw type name is printed instead.
    const char* mangled = typeid(item).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string kind = status == 0 && demangled ? demangled : mangled;
    // The demangler allocates its result with malloc, so it is released with free, after the copy
    // into kind. Freeing null is harmless.
    std::free(demangled);
    if (kind.rfind("zov::", 0) == 0) {
        kind.erase(0, 5);
    }
    return kind;
}

// Prints a parent before its children, two spaces deeper per level. The focused item is recognised
// by address, and null simply marks none.
void PrintTree(const MenuItem& item, const MenuItem* focused, int depth)
{
    const fpRect& r = item.GetAbsoluteRect();
    std::cout << std::string(size_t(depth) * 2, ' ') << (item.GetName().empty() ? "(unnamed)" : item.GetName()) << " ["
              << KindOf(item) << "] (" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << ")";
    if (&item == focused) {
        std::cout << " focused";
    }
    if (item.IsHidden()) {
        std::cout << " hidden";
    }
    if (item.IsDisabled()) {
        std::cout << " disabled";
    }
    if (item.IsClipped()) {
        std::cout << " clipped";
    }
    // A button prints its visual state even if it also has a running animation; the animation name
    // is printed for other widgets only.
    if (const auto* button = dynamic_cast<const Button*>(&item)) {
        std::cout << " state " << GetButtonVisualStateName(button->GetVisualState());
    } else if (item.GetSprite() && !item.GetAnimationName().empty()) {
        std::cout << " playing " << item.GetAnimationName();
    }
    std::cout << '\n';
    for (const auto& child : item.GetChildren()) {
        PrintTree(*child, focused, depth + 1);
    }
}

// Every button reports its clicks, every slider its changes, every widget its
// finished frame ranges; numbered by the step they happened in.
void Instrument(MenuItem& item, const int& step)
{
    // The name is copied into the callbacks, but the step is captured by reference so that each
    // line shows the step current when it fires. The counter must therefore outlive the widgets.
    // Only widgets in the tree at this moment are covered; children added later report nothing.
    const std::string name = item.GetName().empty() ? "(unnamed)" : item.GetName();
    if (auto* slider = dynamic_cast<Slider*>(&item)) {
        slider->m_changeCallback = [name, &step](float value) {
            std::cout << "step " << step << ": " << name << " changed to " << value << '\n';
        };
    }
    if (auto* button = dynamic_cast<Button*>(&item)) {
        button->m_clickCallback = [name, &step] { std::cout << "step " << step << ": " << name << " clicked\n"; };
    }
    if (dynamic_cast<Menu*>(&item) == nullptr) {
        // A menu's own handler plays its idle and outro.
        item.SetAnimationFinishedCallback([name, &step](const std::string& range) {
            std::cout << "step " << step << ": " << name << " finished '" << range << "'\n";
        });
    }
    for (const auto& child : item.GetChildren()) {
        Instrument(*child, step);
    }
}

// A default-constructed step is one without input, which is what wait inserts.
struct ScriptStep
{
    std::vector<std::string> actions;
    bool pointer = false;
    bool click = false;
    fpVector2 position;
};

// Returns false, naming the line, on a line it cannot read.
bool ReadScript(const std::string& path, std::vector<ScriptStep>& steps)
{
    std::ifstream file(path);
    if (!file) {
        std::cerr << "inspect_menu: cannot read " << path << '\n';
        return false;
    }
    int number = 0;
    for (std::string line; std::getline(file, line);) {
        ++number;
        std::istringstream words(line);
        std::string word;
        // The extraction is tested first, so word[0] is read only when the line holds a word.
        if (!(words >> word) || word[0] == '#') {
            continue;
        }
        ScriptStep step;
        if (word == "wait") {
            int count = -1;
            // The upper limit keeps a mistyped count from filling memory with steps. A count of 0
            // is accepted and adds nothing.
            if (!(words >> count) || count < 0 || count > 100000) {
                std::cerr << "inspect_menu: " << path << ':' << number << ": wait needs a count\n";
                return false;
            }
            // One entry per waited step keeps the step numbers equal to update steps: "wait 60" is
            // one second.
            steps.insert(steps.end(), size_t(count), ScriptStep{});
            continue;
        }
        if (word == "pointer" || word == "click") {
            step.pointer = true;
            // A click also counts as a pointer step, so the position is set in the same step as
            // the press.
            step.click = word == "click";
            if (!(words >> step.position.x >> step.position.y)) {
                std::cerr << "inspect_menu: " << path << ':' << number << ": " << word << " needs X Y\n";
                return false;
            }
        } else {
            // The first word has already been read, so it is stored before the next is fetched.
            // "menu_down menu_accept" becomes two actions pressed in one step.
            do {
                step.actions.push_back(word);
            } while (words >> word);
        }
        steps.push_back(step);
    }
    return true;
}

int WriteMenuPng(Menu& menu, const PixelTextureDevice& device, const std::string& path)
{
    const ScreenLayout& layout = GetScreenLayout(0);
    tools::Image image{layout.targetSize.x, layout.targetSize.y, {}};
    // Fills the background with a dark grey instead of black, so dark and translucent parts of the
    // menu remain visible.
    image.rgb.assign(size_t(image.width) * size_t(image.height) * 3, 40);
    SoftwareBatch quads(image, device, layout);
    // Primitives go to a null batch, so the PNG shows textured quads only.
    NullPrimitiveBatch primitives;
    RenderContext context;
    context.screenIndex = menu.GetLayer();
    context.quads = &quads;
    context.primitives = &primitives;
    // Rendering starts inside an open pass with an identity transform; a Begin issued by the menu
    // replaces the stored transform.
    quads.Begin(kBlendAlpha, nullptr, Matrix4::Identity());
    menu.Render(context);
    quads.Flush();
    if (!tools::WritePng(image, path)) {
        std::cerr << "inspect_menu: cannot write " << path << '\n';
        return 1;
    }
    std::cout << "drew " << quads.quads << " quad(s) into " << path << " (" << image.width << " x " << image.height
              << ")";
    if (quads.unreadable != 0) {
        std::cout << ", " << quads.unreadable << " without pixels";
    }
    std::cout << '\n';
    return 0;
}

// A non-owning pointer, null when nothing has the focus. PrintTree only compares it.
const MenuItem* Focused(Menu& menu)
{
    return menu.GetNavigator().GetFocused().get();
}

int Run(const std::vector<std::string>& args)
{
    std::string scriptPath, pngPath;
    // SET and SPRITE take the first two places and options follow in pairs; a repeated option
    // keeps its last value. Arguments and script are read before the engine starts, so a mistake
    // there returns with nothing to shut down.
    for (size_t i = 2; i + 1 < args.size(); i += 2) {
        if (args[i] == "--script") {
            scriptPath = args[i + 1];
        } else if (args[i] == "--png") {
            pngPath = args[i + 1];
        } else {
            return Usage();
        }
    }
    std::vector<ScriptStep> steps;
    if (!scriptPath.empty() && !ReadScript(scriptPath, steps)) {
        return 1;
    }

    // The engine as the program starts it, with the game's hooks (its settings,
    // language and widget kinds), on the null back ends except for a texture
    // device that keeps the pixels.
    bool failed = false;
    System::SetGameHooks(MakeGameHooks());
    // An error does not stop the run by itself; it sets the flag that decides whether the menu is
    // built and what Run returns. The flag is captured by reference and lives until Run returns,
    // after the shutdown calls.
    System::SetErrorHandler([&failed](const std::string& text) {
        std::cerr << "inspect_menu: " << text << '\n';
        failed = true;
    });
    System::PreInit();
    FileHandler::Init("Bundle");
    RegisterCodeSettings();
    SetScreenCount(1);
    GetMutableScreenLayout(0).SetTarget(iVector2(kScreenWidth / 2, kScreenHeight / 2),
                                        iRect(0, 0, kScreenWidth / 2, kScreenHeight / 2));
    // This second owner stays here after the back ends are moved into the platform, because
    // WriteMenuPng needs the concrete class to look up pixels.
    auto device = std::make_shared<PixelTextureDevice>();
    PlatformBackends backends = MakeNullBackends();
    backends.m_textureDevice = device;
    auto platform = std::make_shared<PlatformComponents>(nullptr, std::move(backends));
    System::Init(platform, false);
    int status = failed ? 1 : 0;
    if (!failed) {
        // Declared before the menu because the callbacks hold a reference to it. Events fired
        // while it is still 0 belong to the build, and the first scripted step is 1.
        int step = 0;
        auto menu = std::make_shared<Menu>(System::GetSystemComponents()->m_menuComponents, args[0], args[1]);
        menu->SetOnClose([&step] { std::cout << "step " << step << ": menu closed\n"; });
        // Installed before the first queue pump and update, so that callbacks fired by those are
        // printed too.
        Instrument(*menu, step);
        PumpWorkQueues();
        FrameTime time;
        time.m_step = kStep;
        // One update runs before the first printout, so the tree shows the menu after it has had a
        // step rather than as just constructed.
        menu->Update(time);
        std::cout << "built " << args[1] << " from " << args[0] << ":\n";
        PrintTree(*menu, Focused(*menu), 0);

        UserInput input;
        for (const ScriptStep& scripted : steps) {
            ++step;
            for (const std::string& action : scripted.actions) {
                input.Press(action, true);
            }
            if (scripted.pointer) {
                input.SetAxis(kInputAxisMouseX, scripted.position.x);
                input.SetAxis(kInputAxisMouseY, scripted.position.y);
                input.SetAxis(kInputAxisMouseHover, 1.0f);
            }
            if (scripted.click) {
                // Press and release fall in the same step, so one script line makes a whole click
                // and the next line starts without a held button.
                input.Press("mouse_left", true);
                input.SetReleased("mouse_left");
            }
            // The order matters: the scripted input is complete before the pointer state is
            // derived from it, the menu handles both before it updates, and EndStep closes the
            // input only once the menu has seen it.
            input.AdvanceTime(kStep);
            input.GetPointerState().Update(input);
            menu->HandleInput(input);
            time.m_totalTime += kStep;
            menu->Update(time);
            input.EndStep();
            // Delivers finished background work between steps, so its results are in place for the
            // next step, the final tree and the PNG.
            PumpWorkQueues();
        }
        if (!steps.empty()) {
            std::cout << "after " << steps.size() << " step(s):\n";
            PrintTree(*menu, Focused(*menu), 0);
        }
        if (!pngPath.empty()) {
            // The image shows the menu after the last scripted step, or as first built when there
            // is no script.
            status = WriteMenuPng(*menu, *device, pngPath);
        }
        // The menu must go while the engine's components and the step counter its callbacks refer
        // to still exist.
        menu.reset();
    }
    DestroyWorkQueues();
    System::Shutdown();
    System::PostShutdown();
    // The flag is tested again because errors can also be reported after status was set, during
    // the script or the shutdown. Otherwise the result of writing the PNG decides.
    return failed ? 1 : status;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    tools::TakeResourcesOption(args);
    // Two names plus option pairs always make an even count, so an odd one means an option lacks
    // its value. Run relies on this when it reads the arguments in pairs.
    if (args.size() < 2 || args.size() % 2 != 0) {
        return Usage();
    }
    try {
        return Run(args);
    } catch (const std::exception& error) {
        std::cerr << "inspect_menu: " << error.what() << '\n';
        return 1;
    }
}
