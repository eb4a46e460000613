#!/usr/bin/env python3
"""The rules of the PE check (check_pe.cmake) that read an image's code,
relocated data and PDB as Windows and a review would; they read too much text
for CMake script. Prints one finding a line, "<rule>\t<text>", and nothing for
an image that keeps every rule:

  table     every function address the image stores (found through the base
            relocations that point into code, the export table and the TLS
            callbacks) is in GuardCFFunctionTable: Windows ends the process on
            a guarded call to any other;
  unguarded every indirect call and jump goes through the guard check or
            dispatch, is checked by it, goes through the read-only import
            address table, or is a bounded jump table (in read-only data or
            in the code); the unwinder's jump to a landing pad aside;
  writable  no call or jump goes through a pointer in a writable section
            (as its memory operand, or loaded into the register it calls);
  eh        exception data (.eh_frame, .gcc_except_table, .pdata, .xdata) is
            read-only;
  hash      every source hash in the PDB is SHA-256;
  path      no PDB module is named by an absolute path of the build machine
            (a Unix path: the linker maps our own objects below a neutral
            Windows root or leaves them relative);
  compiland every PDB module holds a compiland record (resource objects,
            the linker's import thunks and assembled objects, which no
            compiler made and which carry no CodeView, aside).

Usage: check_pe_code.py IMAGE OBJDUMP [PDBUTIL PDB]
"""

import bisect
import re
import struct
import subprocess
import sys

SCN_CODE = 0x20
SCN_EXECUTE = 0x20000000
SCN_WRITE = 0x80000000
EXCEPTION_SECTIONS = ('.eh_fram', '.eh_frame', '.gcc_exc', '.gcc_except_table', '.pdata',
                      '.xdata')
SHOWN = 6  # examples named per finding
# Objects made from assembly, which carry no CodeView: CMake names them
# x.S.obj (compiler-rt's builtins, libunwind's register code); mingw-w64's
# ceilf is the one assembled object of its CRT that the images link.
ASSEMBLED = re.compile(r'\.S\.obj$|_a-ceilf\.o$')


class Image:
    """The parts of a PE file the rules read; raises ValueError when damaged."""

    def __init__(self, data):
        self.data = data
        if data[:2] != b'MZ' or len(data) < 0x40:
            raise ValueError('not an MZ file')
        pe = self.u32(0x3C)
        if data[pe:pe + 4] != b'PE\0\0':
            raise ValueError('no PE signature')
        coff = pe + 4
        _, count, _, symbols, symbol_count, optional_size, _ = struct.unpack_from(
            '<HHIIIHH', data, coff)
        optional = coff + 20
        magic = self.u16(optional)
        if magic == 0x10B:
            self.bits = 32
            self.image_base = self.u32(optional + 28)
            directories = optional + 96
        elif magic == 0x20B:
            self.bits = 64
            self.image_base = struct.unpack_from('<Q', data, optional + 24)[0]
            directories = optional + 112
        else:
            raise ValueError('optional header magic %#x' % magic)
        directory_count = self.u32(directories - 4)
        self.directories = [
            struct.unpack_from('<II', data, directories + 8 * i) if i < directory_count else (0, 0)
            for i in range(16)]
        strings = symbols + 18 * symbol_count
        self.sections = []
        at = optional + optional_size
        for _ in range(count):
            raw_name, vsize, va, raw_size, raw_at = struct.unpack_from('<8sIIII', data, at)
            flags = self.u32(at + 36)
            name = raw_name.rstrip(b'\0').decode('latin-1')
            if name.startswith('/') and name[1:].isdigit() and symbols:
                start = strings + int(name[1:])
                name = data[start:data.index(b'\0', start)].decode('latin-1')
            self.sections.append((name, va, max(vsize, 0), raw_at, raw_size, flags))
            at += 40

    def u16(self, at):
        return struct.unpack_from('<H', self.data, at)[0]

    def u32(self, at):
        return struct.unpack_from('<I', self.data, at)[0]

    def section_of(self, rva):
        for section in self.sections:
            if section[1] <= rva < section[1] + max(section[2], section[4]):
                return section
        return None

    def read(self, rva, size):
        section = self.section_of(rva)
        if section is None:
            raise ValueError('RVA %#x is in no section' % rva)
        offset = rva - section[1]
        if offset + size > section[4]:
            return b'\0' * size  # beyond the raw data: zero-filled
        at = section[3] + offset
        return self.data[at:at + size]

    def pointer(self, rva):
        return struct.unpack('<Q' if self.bits == 64 else '<I', self.read(rva, self.bits // 8))[0]

    def is_code(self, rva):
        section = self.section_of(rva)
        return section is not None and section[5] & (SCN_CODE | SCN_EXECUTE) != 0

    def is_writable(self, rva):
        section = self.section_of(rva)
        return section is not None and section[5] & SCN_WRITE != 0


def relocated_slots(image):
    """The RVAs of every pointer the loader relocates."""
    rva, size = image.directories[5]
    slots = []
    end = rva + size
    wanted = 10 if image.bits == 64 else 3  # DIR64, HIGHLOW
    while rva + 8 <= end:
        page, block = struct.unpack('<II', image.read(rva, 8))
        if block < 8:
            break
        entries = image.read(rva + 8, block - 8)
        for (entry,) in struct.iter_unpack('<H', entries[:len(entries) // 2 * 2]):
            if entry >> 12 == wanted:
                slots.append(page + (entry & 0xFFF))
        rva += block
    return slots


def load_config(image):
    """(check pointer, dispatch pointer, function table RVAs) as RVAs; None
    without a load configuration."""
    rva, size = image.directories[10]
    if rva == 0:
        return None
    base = image.image_base
    fields = (0x48, 0x4C, 0x50, 0x54, 0x58) if image.bits == 32 else (0x70, 0x78, 0x80, 0x88, 0x90)
    length = struct.unpack('<I', image.read(rva, 4))[0]
    if length < fields[4] + 4:
        return None
    check, dispatch, table, count = (image.pointer(rva + f) for f in fields[:4])
    flags = struct.unpack('<I', image.read(rva + fields[4], 4))[0]
    stride = 4 + ((flags >> 28) & 0xF)
    functions = set()
    if table:
        raw = image.read(table - base, stride * count)
        functions = {struct.unpack_from('<I', raw, i * stride)[0] for i in range(count)}
    as_rva = lambda va: va - base if va else None
    return as_rva(check), as_rva(dispatch), functions


def exported_functions(image):
    rva, size = image.directories[0]
    if rva == 0:
        return []
    count, _, functions = struct.unpack('<III', image.read(rva + 20, 12))
    addresses = struct.unpack('<%dI' % count, image.read(functions, 4 * count))
    # A forwarder's RVA points into the export directory itself.
    return [a for a in addresses if a and not rva <= a < rva + size]


def tls_callbacks(image):
    rva, _ = image.directories[9]
    if rva == 0:
        return []
    width = image.bits // 8
    array = image.pointer(rva + 3 * width)
    found = []
    while array:
        callback = image.pointer(array - image.image_base + width * len(found))
        if not callback:
            break
        found.append(callback - image.image_base)
    return found


REGISTER = re.compile(r'^%([a-z0-9]+)$')
ABSOLUTE = re.compile(r'^\*?(?:%[a-z]s:)?(0x[0-9a-f]+)$')
RIP = re.compile(r'\(%rip\)[^#]*#\s*(0x[0-9a-f]+)')
TABLE = re.compile(r'^\*(0x[0-9a-f]+)\(,%([a-z0-9]+),(4|8)\)$')
LINE = re.compile(r'^\s*([0-9a-f]+):\t(.*)$')
PREFIXES = {'rex', 'rex.w', 'rex.b', 'rex.wb', 'rex.r', 'rex.x', 'rex64', 'notrack', 'bnd',
            'ds', 'cs', 'lock', 'data16', 'addr32'}
NO_DESTINATION = ('cmp', 'test', 'push', 'bt', 'nop', 'j', 'call', 'ret', 'ud2', 'int3', 'hlt')
CALLEE_SAVED = {32: ('b', 'si', 'di', 'bp'),
                64: ('b', 'bp', 'di', 'si', 'r12', 'r13', 'r14', 'r15')}
CALLER_SAVED = {32: ('a', 'c', 'd'), 64: ('a', 'c', 'd', 'r8', 'r9', 'r10', 'r11')}


def register_name(text):
    """The architectural register an operand names: eax, ax, al and rax are a."""
    m = REGISTER.match(text)
    if not m:
        return None
    name = m.group(1)
    m = re.match(r'^(r\d+)[dwb]?$', name)
    if m:
        return m.group(1)
    m = re.match(r'^[re]?([abcd])[xlh]$', name)
    if m:
        return m.group(1)
    m = re.match(r'^[re]?(si|di|bp|sp)l?$', name)
    if m:
        return m.group(1)
    return name


def split_operands(text):
    operands, depth, current = [], 0, ''
    for ch in text.split('#')[0].strip():
        if ch == '(':
            depth += 1
        elif ch == ')':
            depth -= 1
        if ch == ',' and depth == 0:
            operands.append(current.strip())
            current = ''
        else:
            current += ch
    if current.strip():
        operands.append(current.strip())
    return operands


def memory_slot(operand, comment_text, image):
    """The RVA of a memory operand with a fixed address, else None."""
    m = ABSOLUTE.match(operand)
    if m:
        return int(m.group(1), 16) - image.image_base
    m = RIP.search(comment_text)
    if m and '(%rip)' in operand:
        return int(m.group(1), 16) - image.image_base
    return None


class CodeReader:
    """Walks the disassembly, following in each straight run of code (and
    into the targets of its branches) where registers and stack slots got
    their values: from the import table, from the guard pointers, or checked
    by the guard check. A sketch of the compilers' code, not a full data
    flow: enough for what clang and GCC emit."""

    def __init__(self, image, guard_pointers, import_table):
        self.image = image
        self.guard_pointers = guard_pointers
        self.import_table = import_table
        self.unguarded = []
        self.writable = []
        self.tables = {}  # jump table RVA -> entries, when its bound is known
        self.kinds = {}  # value id -> 'import', 'guard', 'checked' or 'writable'
        self.next_value = 0
        self.pending = {}  # branch target RVA -> state at the branch
        self.backward = {}  # the same for branches back, for the next walk
        self.relocated = set()  # RVAs of the relocated pointers
        self.code_tables = []  # (start, end) of jump tables inside code
        self.reset()

    def reset(self):
        self.values = {}  # register -> value id
        self.written = set()  # registers this run has set
        self.slots = {}  # stack slot (offset from the run's first stack pointer) -> value id
        self.depth = 0  # bytes pushed since the run began
        self.history = []  # recent (mnemonic, operands, RVA a lea takes) of this run
        self.live = False  # reached only through a branch

    def fresh(self, register):
        self.next_value += 1
        self.values[register] = self.next_value
        self.written.add(register)

    def value(self, register):
        if register not in self.values:
            self.fresh(register)
        return self.values[register]

    def stack_slot(self, operand):
        """The slot a stack operand N(%esp) names, else None."""
        m = re.match(r'^\*?(-?0x[0-9a-f]+|\d*)\(%[er]sp\)$', operand)
        if not m:
            return None
        return (int(m.group(1), 0) if m.group(1) else 0) - self.depth

    def in_import_table(self, rva):
        start, size = self.import_table
        return start <= rva < start + size

    def clobber_call(self, keep=()):
        for register in CALLER_SAVED[self.image.bits]:
            if register not in keep:
                self.fresh(register)

    def table_bound(self):
        """Entries of the jump table whose jump comes next, from the bound
        check before it (cmp $N then ja), else None."""
        recent = self.history[-12:]
        for i in range(len(recent) - 1, 0, -1):
            mnemonic = recent[i][0]
            if mnemonic in ('ja', 'jbe', 'jae', 'jb'):
                previous, ops, _ = recent[i - 1]
                if previous.startswith('cmp') and ops and ops[0].startswith('$'):
                    n = int(ops[0][1:], 0)
                    return n + 1 if mnemonic in ('ja', 'jbe') else n
                return None
        return None

    def kind_of(self, operand):
        register = register_name(operand[1:])
        if register:
            return self.kinds.get(self.value(register))
        slot = self.stack_slot(operand)
        if slot is not None and slot in self.slots:
            return self.kinds.get(self.slots[slot])
        return None

    def branch(self, address, mnemonic, operand, text):
        shown = (address, '%s %s' % (mnemonic, operand))
        kind = self.kind_of(operand)
        if kind in ('import', 'guard', 'checked') or address in self.guard_code:
            return
        if kind == 'writable':
            self.writable.append(shown)
            self.unguarded.append(shown)
            return
        register = register_name(operand[1:])
        if register:
            table = mnemonic.startswith('jmp') and self.relative_table(register)
            if not table and not self.import_register(address, register):
                self.unguarded.append(shown)
            return
        m = TABLE.match(operand)
        if m and mnemonic.startswith('jmp'):
            slot = int(m.group(1), 16) - self.image.image_base
            if self.image.is_writable(slot):
                self.writable.append(shown)
                self.unguarded.append(shown)
            else:
                self.tables[slot] = self.table_bound()
                self.skip_table(slot, self.tables[slot], self.image.bits // 8)
            return
        slot = memory_slot(operand, text, self.image)
        if slot is None:
            self.unguarded.append(shown)
        elif self.image.is_writable(slot):
            self.writable.append(shown)
            self.unguarded.append(shown)
        elif slot not in self.guard_pointers and not self.in_import_table(slot):
            self.unguarded.append(shown)

    def import_register(self, address, register):
        i = bisect.bisect_right(self.function_begins, address) - 1
        return (i >= 0 and address < self.functions[i][1] and
                register in self.import_registers.get(i, ()))

    def relative_table(self, register):
        """A 64-bit jump table: an entry loaded from a table addressed
        relative to the code (lea), added to the table's address, jumped to;
        other registers may be set in between."""
        writes = [(m, ops) for m, ops, _ in self.history[-8:-1]
                  if ops and register_name(ops[-1]) == register and not m.startswith(NO_DESTINATION)]
        if len(writes) < 2:
            return False
        (add, add_ops), (load, load_ops) = writes[-1], writes[-2]
        if not (add.startswith('add') and len(add_ops) == 2 and load.startswith('movs') and
                len(load_ops) == 2 and re.search(r',4\)$', load_ops[0])):
            return False
        base = register_name(add_ops[0])
        for m, ops, table in reversed(self.history[-12:-1]):
            if m.startswith('lea') and len(ops) == 2 and register_name(ops[1]) == base:
                if table is not None:
                    self.skip_table(table, self.table_bound(), 4)
                break
        return True

    def skip_table(self, table, bound, width):
        """A jump table placed in the code: its bytes are not instructions."""
        if not self.image.is_code(table):
            return
        if bound is None:
            bound = 0
            while table + width * bound in self.relocated:
                bound += 1
        if bound:
            bisect.insort(self.code_tables, (table, table + width * bound))

    def in_code_table(self, address):
        i = bisect.bisect_right(self.code_tables, (address, float('inf'))) - 1
        return i >= 0 and self.code_tables[i][0] <= address < self.code_tables[i][1]

    def remember(self, address, target):
        state = (dict(self.values), dict(self.slots), self.depth)
        if target > address:
            self.pending.setdefault(target, state)
        else:
            self.backward.setdefault(target, state)

    def load(self, destination, kind):
        self.fresh(destination)
        if kind:
            self.kinds[self.values[destination]] = kind

    def source_kind(self, operand, text):
        slot = memory_slot(operand, text, self.image)
        if slot is not None and slot in self.guard_pointers:
            return 'guard'
        if slot is not None and self.in_import_table(slot):
            return 'import'
        if slot is not None and self.image.is_writable(slot):
            return 'writable'
        return None

    def instruction(self, address, text):
        if address in self.pending:
            values, slots, depth = self.pending.pop(address)
            if not self.live:
                self.values, self.slots, self.depth = values, slots, depth
            else:
                # A join: what this run has not set since it began unknown
                # comes from the branch.
                for register, value in values.items():
                    if register not in self.written:
                        self.values[register] = value
        self.live = True
        if self.in_code_table(address):
            self.reset()
            return
        decoded = decode(text)
        if not decoded:
            return
        mnemonic, operands, rest = decoded
        lea_target = None
        if mnemonic.startswith('lea') and len(operands) == 2:
            lea_target = memory_slot(operands[0], rest, self.image)
        is_call = re.match(r'^call[lqw]?$', mnemonic) is not None
        is_jump = re.match(r'^jmp[lqw]?$', mnemonic) is not None
        self.history.append((mnemonic, operands, lea_target))
        del self.history[:-16]
        if (is_call or is_jump) and operands and operands[0].startswith('*'):
            self.branch(address, mnemonic, operands[0], rest)
            if is_call:
                slot = memory_slot(operands[0], rest, self.image)
                if slot in self.guard_pointers or self.kind_of(operands[0]) == 'guard':
                    # The check takes its target in ecx (rcx) and keeps it there.
                    self.kinds[self.value('c')] = 'checked'
                    self.clobber_call(keep=('c',))
                else:
                    self.clobber_call()
            else:
                self.reset()
            return
        target = re.match(r'^(?:0x)?([0-9a-f]+)\b', rest)
        if mnemonic.startswith('j') and target:
            destination = int(target.group(1), 16) - self.image.image_base
            self.remember(address, destination)
        if is_call:
            self.clobber_call()
        elif mnemonic.startswith('ret') or is_jump:
            self.reset()
        elif mnemonic.startswith('push') and len(operands) == 1:
            self.depth += self.image.bits // 8
            register = register_name(operands[0])
            if register:
                self.slots[-self.depth] = self.value(register)
            else:
                self.slots.pop(-self.depth, None)
        elif mnemonic.startswith('pop') and len(operands) == 1:
            self.depth -= self.image.bits // 8
            if register_name(operands[0]):
                self.fresh(register_name(operands[0]))
        elif (mnemonic.startswith(('sub', 'add')) and len(operands) == 2 and
              register_name(operands[1]) == 'sp' and operands[0].startswith('$')):
            change = int(operands[0][1:], 0)
            self.depth += change if mnemonic.startswith('sub') else -change
        elif mnemonic.startswith('mov') and len(operands) == 2:
            source, destination = operands
            to = register_name(destination)
            from_register = register_name(source)
            slot = self.stack_slot(destination)
            if to and from_register and mnemonic in ('mov', 'movl', 'movq'):
                self.values[to] = self.value(from_register)
                self.written.add(to)
            elif to:
                source_slot = self.stack_slot(source)
                if source_slot is not None and source_slot in self.slots:
                    self.values[to] = self.slots[source_slot]
                    self.written.add(to)
                else:
                    self.load(to, self.source_kind(source, rest))
            elif slot is not None:
                if from_register:
                    self.slots[slot] = self.value(from_register)
                else:
                    self.slots.pop(slot, None)
        elif mnemonic.startswith('xchg') and len(operands) == 2:
            for operand in operands:
                if register_name(operand):
                    self.fresh(register_name(operand))
        elif not mnemonic.startswith(NO_DESTINATION) and operands:
            to = register_name(operands[-1])
            if to:
                self.fresh(to)
            slot = self.stack_slot(operands[-1])
            if slot is not None:
                self.slots.pop(slot, None)


def decode(text):
    """(mnemonic, operands, operand text) of one instruction, prefixes dropped."""
    fields = text.split(None, 1)
    while fields and fields[0] in PREFIXES:
        fields = fields[1].split(None, 1) if len(fields) > 1 else []
    if not fields:
        return None
    rest = fields[1] if len(fields) > 1 else ''
    return fields[0], split_operands(rest), rest


def function_ranges(image):
    """The functions' (begin, end) RVAs from the exception directory (64-bit)."""
    rva, size = image.directories[3]
    if rva == 0 or image.bits != 64:
        return []
    raw = image.read(rva, size)
    return sorted((b, e) for b, e, _ in struct.iter_unpack('<III', raw[:size // 12 * 12]) if b < e)


def import_registers(image, code, functions, in_import_table):
    """Per function, the callee-saved registers it sets only to entries of
    the import table (and restores with pop): a call through one is an import
    call wherever the loops and branches between the load and the call go."""
    begins = [b for b, _ in functions]
    loads, others = {}, {}
    for rva, text in code:
        i = bisect.bisect_right(begins, rva) - 1
        if i < 0 or rva >= functions[i][1]:
            continue
        decoded = decode(text)
        if not decoded:
            continue
        mnemonic, operands, rest = decoded
        if mnemonic.startswith(NO_DESTINATION) or not operands:
            continue
        if mnemonic.startswith('xchg'):
            written = [register_name(o) for o in operands]
        else:
            written = [register_name(operands[-1])]
        for register in written:
            if register not in CALLEE_SAVED[image.bits]:
                continue
            slot = memory_slot(operands[0], rest, image) if len(operands) == 2 else None
            if mnemonic.startswith('mov') and slot is not None and in_import_table(slot):
                loads.setdefault(i, set()).add(register)
            elif not mnemonic.startswith('pop'):
                others.setdefault(i, set()).add(register)
    return {i: registers - others.get(i, set()) for i, registers in loads.items()}


def read_code(image, objdump, guard_pointers):
    import_table = image.directories[12]
    reader = CodeReader(image, guard_pointers, import_table)
    code = []  # (RVA, instruction text), None where a symbol starts a function
    for name, _, _, _, _, flags in image.sections:
        if not flags & (SCN_CODE | SCN_EXECUTE):
            continue
        listing = subprocess.run([objdump, '-d', '--no-show-raw-insn', '-j', name, image.path],
                                 check=True, capture_output=True, text=True).stdout
        for line in listing.splitlines():
            m = LINE.match(line)
            if m:
                code.append((int(m.group(1), 16) - image.image_base, m.group(2)))
            elif line.endswith(':'):
                code.append(None)
    # The check and dispatch the pointers name until the loader sets its own:
    # the dispatch itself jumps to its target.
    reader.guard_code = {image.pointer(p) - image.image_base for p in guard_pointers}
    reader.relocated = set(relocated_slots(image))
    reader.functions = function_ranges(image)
    reader.function_begins = [b for b, _ in reader.functions]
    reader.import_registers = import_registers(image, [c for c in code if c], reader.functions,
                                               reader.in_import_table)
    # Twice: the second walk starts loops with what the first saw at their
    # branches back.
    for _ in range(2):
        reader.unguarded, reader.writable, reader.tables = [], [], {}
        reader.pending, reader.backward = reader.backward, {}
        reader.reset()
        for entry in code:
            if entry:
                reader.instruction(*entry)
            else:
                reader.reset()
                reader.live = True
    return reader


def jump_table_slots(image, tables, slots):
    """The relocated slots that are entries of the code's jump tables: as many
    as the bound check says, else the run of adjacent slots into code."""
    width = image.bits // 8
    present = set(slots)
    entries = set()
    for start, bound in tables.items():
        at = start
        while at in present and image.is_code(image.pointer(at) - image.image_base):
            if bound is not None and (at - start) // width >= bound:
                break
            if bound is None and at != start and at in tables:
                break
            entries.add(at)
            at += width
    return entries


def name_at(rva, names):
    """The public symbol at or before `rva`, or ''."""
    if not names:
        return ''
    i = bisect.bisect_right(names[0], rva) - 1
    return names[1][i] if i >= 0 else ''


def named(addresses, names, base):
    """Addresses (RVAs) as text, each with the public symbol at or before it."""
    shown = []
    for rva in sorted(addresses)[:SHOWN]:
        label = ''
        if names:
            i = bisect.bisect_right(names[0], rva) - 1
            if i >= 0:
                offset = rva - names[0][i]
                label = ' (%s%s)' % (names[1][i], '+%#x' % offset if offset else '')
        shown.append('%#x%s' % (base + rva, label))
    more = ', ...' if len(addresses) > SHOWN else ''
    return ', '.join(shown) + more


def public_names(image, pdbutil, pdb):
    if not pdb:
        return None
    text = subprocess.run([pdbutil, 'dump', '-publics', pdb], capture_output=True,
                          text=True).stdout
    found = []
    for m in re.finditer(r'`([^`]+)`\n\s+flags = [^\n]*addr = (\d+):(\d+)', text):
        index = int(m.group(2)) - 1
        if 0 <= index < len(image.sections):
            found.append((image.sections[index][1] + int(m.group(3)), m.group(1)))
    found.sort()
    return [a for a, _ in found], [n for _, n in found]


def image_rules(image, objdump, names):
    findings = []
    base = image.image_base
    for name, _, _, _, _, flags in image.sections:
        if name.startswith(EXCEPTION_SECTIONS) and flags & SCN_WRITE:
            findings.append(('eh', 'exception data is writable: section %s' % name))

    config = load_config(image)
    if config is None:
        return findings  # the CMake rules report the missing load configuration
    check, dispatch, functions = config
    guard_pointers = {p for p in (check, dispatch) if p is not None}
    reader = read_code(image, objdump, guard_pointers)

    slots = relocated_slots(image)
    skipped = jump_table_slots(image, reader.tables, slots) | guard_pointers
    stored = set()
    for slot in slots:
        section = image.section_of(slot)
        if slot in skipped or section is None or section[0].startswith(EXCEPTION_SECTIONS):
            continue
        target = image.pointer(slot) - base
        if image.is_code(target) and not reader.in_code_table(target):
            stored.add(target)  # (a jump table in code is named by its jump)
    stored.update(exported_functions(image))
    stored.update(tls_callbacks(image))
    missing = stored - functions
    if missing:
        findings.append(('table', '%d stored function addresses are not in GuardCFFunctionTable: %s'
                         % (len(missing), named(missing, names, base))))
    # The unwinder's resume: having restored the registers of the frame that
    # catches, it jumps to the landing pad, a target it read from the image's
    # read-only unwind data. Assembled code, so no compiler could guard it; it
    # is the one indirect jump allowed so (as Windows' own unwinder's is).
    resume = re.compile(r'_+libunwind_Registers_\w+_jumpto$')
    unguarded = {a for a, _ in reader.unguarded if not resume.match(name_at(a, names))}
    if unguarded:
        places = unguarded
        findings.append(('unguarded', '%d indirect calls and jumps are neither guarded nor through '
                         'the import table: %s' % (len(places), named(places, names, base))))
    if reader.writable:
        places = {a for a, _ in reader.writable}
        findings.append(('writable', '%d calls or jumps go through a writable pointer: %s'
                         % (len(places), named(places, names, base))))
    return findings


def pdb_rules(pdbutil, pdb):
    findings = []

    def dump(option):
        return subprocess.run([pdbutil, 'dump', option, pdb], check=True, capture_output=True,
                              text=True).stdout

    weak = []
    for m in re.finditer(r'\n- \(([A-Za-z0-9]+): [0-9A-Fa-f]*\) ([^\n]*)', dump('-files')):
        if m.group(1) not in ('SHA256', 'None'):
            weak.append('%s (%s)' % (m.group(2), m.group(1)))
    if weak:
        findings.append(('hash', '%d source hashes are not SHA-256: %s'
                         % (len(weak), ', '.join(sorted(set(weak))[:SHOWN]))))

    absolute = []
    modules = re.findall(r'Mod \d+ \| `([^`]*)`:\s*\n\s*Obj: `([^`]*)`', dump('-modules'))
    for name, obj in modules:
        if any(n.startswith('/') for n in (name, obj)):
            absolute.append(name if obj == name else '%s in %s' % (name, obj))
    if absolute:
        findings.append(('path', '%d modules are named by an absolute toolchain path: %s'
                         % (len(absolute), ', '.join(absolute[:SHOWN]))))

    without = []
    for block in re.split(r'\n\s*(?=Mod \d+ \| `)', dump('-symbols'))[1:]:
        name = re.match(r'Mod \d+ \| `([^`]*)`', block).group(1)
        if re.search(r'\.(res|res files|dll)$', name.lower()):
            continue  # compiled resources, the linker's import thunks: no compiler
        if 'Module stream not present' in block and ASSEMBLED.search(name):
            continue  # assembled objects: the assembler writes no CodeView at all
        if not re.search(r'\| S_COMPILE[23]? ', block):
            without.append(name)
    if without:
        findings.append(('compiland', '%d modules have no compiland record: %s'
                         % (len(without), ', '.join(without[:SHOWN]))))
    return findings


def main(argv):
    if len(argv) not in (3, 5):
        sys.stderr.write(__doc__)
        return 2
    path, objdump = argv[1], argv[2]
    pdbutil, pdb = (argv[3], argv[4]) if len(argv) == 5 else (None, None)
    with open(path, 'rb') as f:
        data = f.read()
    try:
        image = Image(data)
        image.path = path
        findings = image_rules(image, objdump, public_names(image, pdbutil, pdb))
    except (ValueError, struct.error) as e:
        sys.stderr.write('%s: damaged image: %s\n' % (path, e))
        return 1
    if pdb:
        findings += pdb_rules(pdbutil, pdb)
    for rule, text in findings:
        print('%s\t%s' % (rule, text.replace(';', ',')))  # CMake reads lists
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
