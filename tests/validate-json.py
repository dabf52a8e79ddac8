#!/usr/bin/python3
"""Checks a JSON document against a JSON Schema (draft 2020-12).

    validate-json.py SCHEMA DOCUMENT

Exit status 0 when the document is valid, 1 with the first errors on
standard error when it is not, 2 when the schema itself is not a valid
schema or a file cannot be read.
"""
import json
import sys

import jsonschema


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    try:
        with open(sys.argv[1], encoding="utf-8") as f:
            schema = json.load(f)
        with open(sys.argv[2], encoding="utf-8") as f:
            document = json.load(f)
        jsonschema.Draft202012Validator.check_schema(schema)
    except (OSError, ValueError, jsonschema.SchemaError) as problem:
        print(problem, file=sys.stderr)
        return 2
    errors = list(jsonschema.Draft202012Validator(schema).iter_errors(document))
    for error in errors[:5]:
        print("/".join(str(p) for p in error.absolute_path) + ": " + error.message, file=sys.stderr)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
