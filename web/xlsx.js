// xlsx: later
