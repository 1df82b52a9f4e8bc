"""What the tests of the tree checks share: a case that runs its check over
files made for it and reads the exit code and the report."""
import unittest


class ScriptCheckCase(unittest.TestCase):
    # Set by each test class: files -> (exit code, report).
    run_check = None

    def assert_fails(self, files, *expected):
        code, out = self.run_check(files)
        self.assertEqual(code, 1, out)
        for text in expected:
            self.assertIn(text, out)

    def assert_passes(self, files):
        code, out = self.run_check(files)
        self.assertEqual(code, 0, out)
