import QtQuick
import QtTest
import Tarvane.Editor

TestCase {
    id: testCase
    name: "StylePalette"

    SignalSpy {
        id: changedSpy
        target: StylePalette
        signalName: "appearanceChanged"
    }

    function cleanup() {
        StylePalette.set_platform_appearance(StylePalette.Unknown, "transparent")
    }

    function test_schemes_data() {
        return [
            {tag: "unknown counts as light", scheme: StylePalette.Unknown, dark: false,
             accent: "#005fb8", foreground: "#ffffff", background: "#ffffff"},
            {tag: "light", scheme: StylePalette.Light, dark: false,
             accent: "#005fb8", foreground: "#ffffff", background: "#ffffff"},
            {tag: "dark", scheme: StylePalette.Dark, dark: true,
             accent: "#60cdff", foreground: "#ffffff", background: "#000000"},
        ]
    }

    function test_schemes(data) {
        StylePalette.set_platform_appearance(data.scheme, "transparent")
        compare(StylePalette.color_scheme, data.scheme)
        compare(StylePalette.dark_color_scheme, data.dark)
        compare(StylePalette.accent_background, Qt.color(data.accent))
        compare(StylePalette.foreground, Qt.color(data.foreground))
        compare(StylePalette.background, Qt.color(data.background))
    }

    function test_a_system_accent_gives_its_hue_at_the_default_lightness() {
        changedSpy.clear()
        StylePalette.set_platform_appearance(StylePalette.Dark, UiColor.rgba8(0x8a, 0x5c, 0xc7, 0x80))
        compare(changedSpy.count, 1)
        const accent = StylePalette.accent_background
        compare(accent.a, 1)
        verify(accent.b > accent.g)  // a violet, not the default cyan
    }

    function test_colour_bytes_data() {
        return [
            {tag: "0.1 is byte 25", alpha: 0.1, byte: 25},
            {tag: "0.35 is byte 89", alpha: 0.35, byte: 89},
            {tag: "0.9 is byte 229", alpha: 0.9, byte: 229},
            {tag: "above 1 is opaque", alpha: 3, byte: 255},
        ]
    }

    function test_colour_bytes(data) {
        const c = UiColor.with_alpha("#5c6578", data.alpha)
        compare(Math.round(c.a * 255), data.byte)
        compare(c.r, Qt.color("#5c6578").r)
        compare(UiColor.rgba8(0x5c, 0x65, 0x78, data.byte), c)
        compare(UiColor.rgba8(300, -4, 0, 255), Qt.color("#ff0000"))
    }
}
