// quorbel_draw_icons <folder>: draws the program's pictures into the folder (Resources/):
// ICON_LARGE2.png (300 x 300), ICON_SMALL2.png (48 x 48) and VST_LOGO_small.jpg. The
// pictures are a kick drum's falling-pitch wave under its amplitude curve.
#include <JuceHeader.h>
#include <iostream>

namespace
{
    // Both backgrounds are a top-to-bottom gradient between the first two colours; the wave,
    // envelope and text colours are shared by icon and logo.
    const juce::Colour background1 (0xff1d2230), background2 (0xff0c0e14);
    const juce::Colour wave (0xffff7a2f), envelope (0xff3fd0c0), text (0xffe8e8ee);

    // A kick: the pitch falls from 8 cycles to 1 over the width, the amplitude decays.
    juce::Path kickWave (juce::Rectangle<float> area, int steps)
    {
        juce::Path p;
        double phase = 0.0;
        // steps + 1 points span the area from its left edge to its right edge.
        for (int i = 0; i <= steps; ++i)
        {
            const double x = (double) i / steps;
            // At x = 0 this is 8; at x = 1 it is 1 + 7·e^-6 ≈ 1.017.
            const double cycles = 1.0 + 7.0 * std::exp (-6.0 * x);
            // The phase is accumulated rather than computed from x, so the falling rate bends the
            // wave smoothly; over the whole width it adds up to about 1.6 × 2.16 ≈ 3.5 full turns.
            phase += cycles / steps * juce::MathConstants<double>::twoPi * 1.6;
            // Decays to e^-2.2 ≈ 0.11 at the right edge.
            const double amplitude = std::exp (-2.2 * x);
            const auto px = area.getX() + (float) x * area.getWidth();
            // Amplitude 1 reaches half the area's height from the centre line, so the wave stays
            // inside the area; y is subtracted because screen y grows downward.
            const auto py = area.getCentreY() - (float) (std::sin (phase) * amplitude) * area.getHeight() * 0.5f;
            if (i == 0)
                p.startNewSubPath (px, py);
            else
                p.lineTo (px, py);
        }
        return p;
    }

    juce::Path envelopeCurve (juce::Rectangle<float> area)
    {
        juce::Path p;
        // Runs from the area's top-left corner to its bottom-right, with the control points
        // pulling it down early, like a decay.
        p.startNewSubPath (area.getX(), area.getY());
        p.cubicTo (area.getX() + area.getWidth() * 0.15f, area.getY() + area.getHeight() * 0.55f,
                   area.getX() + area.getWidth() * 0.45f, area.getBottom(),
                   area.getRight(), area.getBottom());
        return p;
    }

    void paintIcon (juce::Graphics& g, float size, bool withName)
    {
        const juce::Rectangle<float> bounds (0.0f, 0.0f, size, size);
        // The corner radius is 18% of the side: 54 px on the 300 px icon and about 8.6 px on the
        // 48 px one.
        const float corner = size * 0.18f;
        g.setGradientFill (juce::ColourGradient (background1, 0.0f, 0.0f, background2, 0.0f, size, false));
        g.fillRoundedRectangle (bounds, corner);
        g.setColour (wave.withAlpha (0.35f));
        // The border is at least 1 px wide; on the 48 px icon 0.58 px is raised to 1.
        g.drawRoundedRectangle (bounds.reduced (size * 0.01f), corner, juce::jmax (1.0f, size * 0.012f));

        // With the name, a further 18% is cut from the bottom for the text: on the 300 px icon, 36
        // px off each side leaves 228, minus 54 gives 174 px of height.
        auto waveArea = bounds.reduced (size * 0.12f).withTrimmedBottom (withName ? size * 0.18f : 0.0f);
        g.setColour (envelope.withAlpha (0.8f));
        const float dashes[] = { size * 0.03f, size * 0.02f };
        juce::Path dashed;
        juce::PathStrokeType (juce::jmax (1.0f, size * 0.012f)).createDashedStroke (
            dashed, envelopeCurve (waveArea.withTrimmedBottom (waveArea.getHeight() * 0.5f)), dashes, 2);
        g.fillPath (dashed);

        const auto path = kickWave (waveArea, 400);
        g.setColour (wave.withAlpha (0.25f));
        // A wide faint stroke under a thinner full-colour one gives the wave a glow.
        g.strokePath (path, juce::PathStrokeType (size * 0.06f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        g.setColour (wave);
        g.strokePath (path, juce::PathStrokeType (juce::jmax (1.5f, size * 0.022f), juce::PathStrokeType::curved,
                                                  juce::PathStrokeType::rounded));

        if (withName)
        {
            g.setColour (text);
            g.setFont (juce::Font (size * 0.13f, juce::Font::bold));
            // The name sits in the band from 74% to 92% of the size.
            g.drawText ("QUORBEL", bounds.withTrimmedTop (size * 0.74f).withTrimmedBottom (size * 0.08f),
                        juce::Justification::centred);
        }
    }

    void paintLogo (juce::Graphics& g, int width, int height)
    {
        const auto bounds = juce::Rectangle<int> (width, height).toFloat();
        g.setGradientFill (juce::ColourGradient (background1, 0.0f, 0.0f, background2, 0.0f, bounds.getHeight(), false));
        g.fillAll();
        // The wave fills a square as tall as the logo at the left: 64 × 64 reduced by 9.6 px on
        // each side leaves 44.8 × 44.8.
        const auto waveArea = bounds.withWidth (bounds.getHeight()).reduced (bounds.getHeight() * 0.15f);
        g.setColour (wave);
        g.strokePath (kickWave (waveArea, 200), juce::PathStrokeType (2.0f));

        // The text takes everything to the right of that square.
        auto textArea = bounds.withTrimmedLeft (bounds.getHeight()).reduced (4.0f);
        g.setColour (text);
        g.setFont (juce::Font (bounds.getHeight() * 0.36f, juce::Font::bold));
        // The name takes the top 60% of the text area, and the subtitle takes what is left below
        // it.
        g.drawText ("QUORBEL", textArea.removeFromTop (textArea.getHeight() * 0.6f), juce::Justification::bottomLeft);
        g.setColour (envelope);
        g.setFont (juce::Font (bounds.getHeight() * 0.2f));
        g.drawText ("VST3 instrument", textArea, juce::Justification::topLeft);
    }

    bool save (const juce::Image& image, const juce::File& file, juce::ImageFileFormat& format)
    {
        // A JUCE FileOutputStream on an existing file writes at its end, so the old file is
        // removed first.
        file.deleteFile();
        juce::FileOutputStream out (file);
        return out.openedOk() && format.writeImageToStream (image, out);
    }
}

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    if (argc < 2)
    {
        std::cerr << "usage: quorbel_draw_icons <folder>" << std::endl;
        return 2;
    }
    // A relative argument is taken from the working directory, and an absolute one is used as
    // given.
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1]));
    // Its result is not checked; if the folder can't be made, the saves below fail and the tool
    // exits with 1.
    folder.createDirectory();

    juce::PNGImageFormat png;
    juce::JPEGImageFormat jpeg;
    jpeg.setQuality (0.92f);
    bool ok = true;

    // Each entry gives the file name, the side in pixels and whether the name is drawn under the
    // wave.
    for (const auto& [name, size, withName] : { std::tuple<const char*, int, bool> { "ICON_LARGE2.png", 300, true },
                                                std::tuple<const char*, int, bool> { "ICON_SMALL2.png", 48, false } })
    {
        // ARGB cleared to transparent, so the rounded corners stay see-through in the PNG.
        juce::Image image (juce::Image::ARGB, size, size, true);
        juce::Graphics g (image);
        paintIcon (g, (float) size, withName);
        // save runs before && ok, so every picture is still tried after an earlier one fails.
        ok = save (image, folder.getChildFile (name), png) && ok;
    }

    // JPEG keeps no alpha, so the logo is RGB and the gradient fills every pixel.
    juce::Image logo (juce::Image::RGB, 200, 64, true);
    {
        juce::Graphics g (logo);
        paintLogo (g, logo.getWidth(), logo.getHeight());
    }
    ok = save (logo, folder.getChildFile ("VST_LOGO_small.jpg"), jpeg) && ok;

    std::cout << (ok ? "pictures written to " : "could not write the pictures to ") << folder.getFullPathName() << std::endl;
    // Exits with 0 when every picture is written, 1 when any write fails, and 2 for a missing
    // folder argument.
    return ok ? 0 : 1;
}
