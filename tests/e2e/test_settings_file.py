"""config.ini beside the program: what a start reads, what AutoExportItem and ThemeButton write."""
import unittest

from lumora_gui import GuiTestCase, LAKE_BLUE, VIOLET, wait_until

# A point of the window's plain background, left of ResultList.
BACKGROUND = (12, 200)


def toggle_auto_export(lumora, expected):
    lumora.open_options_menu()
    lumora.pick_menu_item(1)
    wait_until(lambda: lumora.config_value("save") == expected, what=f"save={expected}")


class SettingsFileTest(GuiTestCase):

    def test_without_a_file_default_theme_and_auto_export_off_until_chosen(self):
        lumora = self.session()
        self.assertIsNone(lumora.config_text())
        self.assertEqual(lumora.pixel(*BACKGROUND), LAKE_BLUE)
        toggle_auto_export(lumora, "true")
        self.assertEqual(lumora.config_text(), "[set]\r\nsave=true\r\n")
        lumora.open_options_menu()
        lumora.screenshot("checked")
        lumora.key("Escape")
        toggle_auto_export(lumora, "false")

    def test_save_in_other_letter_case_starts_unchecked(self):
        lumora = self.session(config="[set]\r\nsave=True\r\n")
        toggle_auto_export(lumora, "true")

    def test_saved_true_starts_checked(self):
        lumora = self.session(config="[set]\r\nsave=true\r\n")
        toggle_auto_export(lumora, "false")

    def test_colour_with_a_leading_space_is_applied_and_continues_the_cycle(self):
        lumora = self.session(config="[set]\r\ncolor= 8854111\r\n")
        self.assertEqual(lumora.pixel(*BACKGROUND), VIOLET)
        lumora.press_theme_button()
        self.assertEqual(lumora.config_value("color"), "14662942")
        self.assertEqual(lumora.pixel(*BACKGROUND), LAKE_BLUE)


if __name__ == "__main__":
    unittest.main()
