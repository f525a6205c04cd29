"""The parts of a PE file the shipped-program checks read: header fields, sections, the
import and delay-load import tables, and resources by type and number."""

import struct

IMAGE_DIRECTORY_ENTRY_IMPORT = 1
IMAGE_DIRECTORY_ENTRY_RESOURCE = 2
IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT = 13
PE32_MAGIC, PE32_PLUS_MAGIC = 0x10B, 0x20B


class NotAnImage(Exception):
    pass


class PeImage:
    """The parts of a PE file the check needs: header fields, sections, RVA reads."""

    def __init__(self, data):
        self.data = data
        if data[:2] != b"MZ":
            raise NotAnImage("no MZ header")
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[pe : pe + 4] != b"PE\0\0":
            raise NotAnImage("no PE signature")
        coff = pe + 4
        _, sections, _, _, _, optional_size, _ = struct.unpack_from("<HHIIIHH", data, coff)
        optional = coff + 20
        magic = struct.unpack_from("<H", data, optional)[0]
        if magic not in (PE32_MAGIC, PE32_PLUS_MAGIC):
            raise NotAnImage("unknown optional header 0x%x" % magic)
        self.pe32_plus = magic == PE32_PLUS_MAGIC
        # PE32 has BaseOfData before ImageBase; PE32+ has a 64-bit ImageBase in its place.
        self.image_base = (
            struct.unpack_from("<Q", data, optional + 24)[0]
            if self.pe32_plus
            else struct.unpack_from("<I", data, optional + 28)[0]
        )
        self.subsystem_version = struct.unpack_from("<HH", data, optional + 48)
        directories = optional + (112 if self.pe32_plus else 96)
        count = struct.unpack_from("<I", data, directories - 4)[0]
        self.directories = [struct.unpack_from("<II", data, directories + 8 * i) for i in range(count)]
        self.sections = []
        table = optional + optional_size
        for i in range(sections):
            virtual_size, address, raw_size, raw_pointer = struct.unpack_from("<IIII", data, table + 40 * i + 8)
            self.sections.append((address, max(virtual_size, raw_size), raw_pointer, raw_size))

    def offset(self, rva):
        for address, size, raw_pointer, raw_size in self.sections:
            if address <= rva < address + size:
                if rva - address >= raw_size:
                    raise NotAnImage("RVA 0x%x lies in uninitialised data" % rva)
                return raw_pointer + rva - address
        raise NotAnImage("RVA 0x%x lies in no section" % rva)

    def string(self, rva):
        start = self.offset(rva)
        return self.data[start : self.data.index(b"\0", start)].decode("ascii")

    def directory(self, entry):
        return self.directories[entry] if entry < len(self.directories) else (0, 0)

    def thunks(self, rva):
        """The names (or ordinals, as ints) of a null-ended import lookup table."""
        size, ordinal_flag = (8, 1 << 63) if self.pe32_plus else (4, 1 << 31)
        position = self.offset(rva)
        while True:
            value = struct.unpack_from("<Q" if self.pe32_plus else "<I", self.data, position)[0]
            if value == 0:
                return
            if value & ordinal_flag:
                yield value & 0xFFFF
            else:
                yield self.string(value + 2)  # after the two-byte hint
            position += size

    def imports(self):
        """(library, function or ordinal, delay-loaded) for every import."""
        rva, size = self.directory(IMAGE_DIRECTORY_ENTRY_IMPORT)
        end = rva + size
        while rva and rva + 20 <= end:
            lookup, _, _, name, address_table = struct.unpack_from("<IIIII", self.data, self.offset(rva))
            if name == 0:
                break
            for function in self.thunks(lookup or address_table):
                yield self.string(name), function, False
            rva += 20
        # Walked to a null descriptor or the end the directory entry gives, whichever comes first.
        rva, size = self.directory(IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT)
        end = rva + size
        while rva and rva + 32 <= end:
            fields = struct.unpack_from("<8I", self.data, self.offset(rva))
            attributes, name, names_table = fields[0], fields[1], fields[4]
            if name == 0:
                break
            # Attribute bit 0 clear: an old-style table of addresses rather than RVAs.
            base = 0 if attributes & 1 else self.image_base
            for function in self.thunks(names_table - base):
                yield self.string(name - base), function, True
            rva += 32

    def resources(self, type_id):
        """{(number, language): bytes} of every resource of a numbered type."""
        rva, _ = self.directory(IMAGE_DIRECTORY_ENTRY_RESOURCE)
        if not rva:
            return {}
        root = self.offset(rva)

        def entries(directory):
            named, numbered = struct.unpack_from("<HH", self.data, directory + 12)
            for i in range(named + numbered):
                name, target = struct.unpack_from("<II", self.data, directory + 16 + 8 * i)
                yield name, target

        found = {}
        for type_name, type_target in entries(root):
            if type_name != type_id or not type_target & 0x80000000:
                continue
            for number, number_target in entries(root + (type_target & 0x7FFFFFFF)):
                if not number_target & 0x80000000:
                    continue
                for language, leaf in entries(root + (number_target & 0x7FFFFFFF)):
                    data_rva, size = struct.unpack_from("<II", self.data, root + (leaf & 0x7FFFFFFF))
                    start = self.offset(data_rva)
                    found[(number, language)] = self.data[start : start + size]
        return found
