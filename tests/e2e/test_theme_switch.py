"""ThemeButton: SwitchTheme steps through ThemeCycle and saves the colour, and leaves a colour outside the
cycle alone."""
import unittest

from lumora_gui import GuiTestCase, colour_of

BACKGROUND = (12, 200)


class ThemeSwitchTest(GuiTestCase):

    def test_three_presses_go_sky_blue_violet_lake_blue(self):
        lumora = self.session()
        for value in (15507712, 8854111, 14662942):
            with self.subTest(value):
                lumora.press_theme_button()
                self.assertEqual(lumora.config_value("color"), str(value))
                self.assertEqual(lumora.pixel(*BACKGROUND), colour_of(value))
                lumora.screenshot(str(value))

    def test_empty_colour_switches_to_sky_blue(self):
        lumora = self.session(config="[set]\r\ncolor=\r\n")
        lumora.press_theme_button()
        self.assertEqual(lumora.config_value("color"), "15507712")

    def test_colour_outside_the_cycle_changes_nothing(self):
        config = "[set]\r\ncolor=12345\r\nsave=false\r\n"
        lumora = self.session(config=config)
        self.assertEqual(lumora.pixel(*BACKGROUND), colour_of(12345))
        lumora.press_theme_button()
        self.assertEqual(lumora.config_text(), config)
        self.assertEqual(lumora.pixel(*BACKGROUND), colour_of(12345))


if __name__ == "__main__":
    unittest.main()
