#!/usr/bin/env python3
"""The salted, iterated password hash of Office Open XML sheet protection, computed with
hashlib as a reference: password, Base64 salt and spin count in, Base64 hash out."""
import base64
import hashlib
import sys


def protection_hash(password, salt, spin_count, algorithm="sha256"):
    digest = hashlib.new(algorithm, salt + password.encode("utf-16-le")).digest()
    for i in range(spin_count):
        digest = hashlib.new(algorithm, digest + i.to_bytes(4, "little")).digest()
    return digest


if __name__ == "__main__":
    password, salt, spin = sys.argv[1], base64.b64decode(sys.argv[2]), int(sys.argv[3])
    print(base64.b64encode(protection_hash(password, salt, spin)).decode("ascii"))
