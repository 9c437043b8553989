"""The start that every Python test script shares: the options CMake passes, then unittest."""
import argparse
import sys
import unittest


def run_tests(module, *required_options):
    """Parses the required options into module.ARGS, then runs the module's tests with the rest
    of the command line (a test name, -v)."""
    parser = argparse.ArgumentParser()
    for option in required_options:
        parser.add_argument(option, required=True)
    module.ARGS, rest = parser.parse_known_args()
    unittest.main(module=module, argv=[sys.argv[0], *rest])
