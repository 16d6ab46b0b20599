// An xlsx workbook opened in the browser: its zip archive read here (the
// central directory, each entry inflated by the browser's DecompressionStream)
// and its XML parsed by DOMParser, in the same steps as the command's reader
// (sheet/xlsx.cc): the sheet named (or the first), its shared strings, then
// each row and cell in the XML's order, handed to the module's
// readXlsxCells, which builds the table as the command does.
// zelvantXlsx.cells(bytes, sheetName) resolves to {shared, cells} or {error}.
const zelvantXlsx = (function () {
  'use strict';

  const failure = (code, detail) => ({error: {code, detail: detail || ''}});

  // The archive's entries by name: {method, size, offset of the data, length}.
  function entries(bytes) {
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    const found = new Map();
    let end = -1;
    for (let at = bytes.length - 22; at >= Math.max(0, bytes.length - 22 - 65535); --at) {
      if (view.getUint32(at, true) === 0x06054b50) {
        end = at;
        break;
      }
    }
    if (end < 0) return null;
    const count = view.getUint16(end + 10, true);
    let at = view.getUint32(end + 16, true);
    const decoder = new TextDecoder();
    for (let i = 0; i < count; ++i) {
      if (at + 46 > bytes.length || view.getUint32(at, true) !== 0x02014b50) return null;
      const method = view.getUint16(at + 10, true);
      const compressed = view.getUint32(at + 20, true);
      const nameLength = view.getUint16(at + 28, true);
      const extraLength = view.getUint16(at + 30, true);
      const commentLength = view.getUint16(at + 32, true);
      const local = view.getUint32(at + 42, true);
      const name = decoder.decode(bytes.subarray(at + 46, at + 46 + nameLength));
      if (local + 30 > bytes.length || view.getUint32(local, true) !== 0x04034b50) return null;
      const data = local + 30 + view.getUint16(local + 26, true) + view.getUint16(local + 28, true);
      if (data + compressed > bytes.length) return null;
      found.set(name, {method, data, compressed});
      at += 46 + nameLength + extraLength + commentLength;
    }
    return found;
  }

  // An entry's text, or null when the archive lacks it or it cannot be inflated.
  async function read(bytes, archive, name) {
    const entry = archive.get(name);
    if (!entry) return null;
    const data = bytes.subarray(entry.data, entry.data + entry.compressed);
    let plain;
    if (entry.method === 0) {
      plain = data;
    } else if (entry.method === 8 && typeof DecompressionStream !== 'undefined') {
      try {
        const stream = new Blob([data]).stream().pipeThrough(new DecompressionStream('deflate-raw'));
        plain = new Uint8Array(await new Response(stream).arrayBuffer());
      } catch (error) {
        return null;
      }
    } else {
      return null;
    }
    return new TextDecoder().decode(plain);
  }

  // The XML's document, or null when it is not well formed.
  function parse(text) {
    const document = new DOMParser().parseFromString(text, 'application/xml');
    if (document.getElementsByTagNameNS('*', 'parsererror').length) return null;
    return document;
  }

  // The first element child of that local name (the document's root, for a document).
  function child(node, name) {
    if (!node) return null;
    for (let c = node.firstElementChild; c; c = c.nextElementSibling) {
      if (c.localName === name) return c;
    }
    return null;
  }

  function* children(node, name) {
    if (!node) return;
    for (let c = node.firstElementChild; c; c = c.nextElementSibling) {
      if (c.localName === name) yield c;
    }
  }

  // A text's runs (<t>, and <r><t>), without phonetic guides (<rPh>).
  function text(node) {
    let out = '';
    if (!node) return out;
    for (let c = node.firstElementChild; c; c = c.nextElementSibling) {
      if (c.localName === 't') out += c.textContent;
      else if (c.localName === 'r') out += text(c);
    }
    return out;
  }

  const lower = (s) => s.replace(/[A-Z]/g, (c) => c.toLowerCase());
  const resolve = (target) => (target.startsWith('/') ? target.slice(1) : 'xl/' + target);

  // Where the sheet and the shared strings lie (as locateXlsxParts).
  function locate(workbook, relations, sheetName) {
    let id = '';
    const names = [];
    for (const sheet of children(child(child(workbook, 'workbook'), 'sheets'), 'sheet')) {
      const name = sheet.getAttribute('name') || '';
      names.push(name);
      if (id || !(sheetName === '' || lower(name) === lower(sheetName))) continue;
      for (const a of sheet.attributes) {
        if (a.name !== 'id' && a.localName === 'id') id = a.value;
      }
      if (!id) id = '\n';
    }
    if (!id) return failure('noSheet', names.join('\n'));
    let sheetPath = '';
    let sharedStringsPath = '';
    for (const relation of child(relations, 'Relationships') ? child(relations, 'Relationships').children : []) {
      const type = relation.getAttribute('Type') || '';
      if ((relation.getAttribute('Id') || '') === id) sheetPath = resolve(relation.getAttribute('Target') || '');
      if (type.length >= 14 && type.endsWith('/sharedStrings')) {
        sharedStringsPath = resolve(relation.getAttribute('Target') || '');
      }
    }
    if (!sheetPath) return failure('badXlsx', 'workbook');
    return {sheetPath, sharedStringsPath};
  }

  async function cells(bytes, sheetName) {
    const archive = entries(bytes);
    if (!archive) return failure('notXlsx');
    const workbookText = await read(bytes, archive, 'xl/workbook.xml');
    const relationsText = await read(bytes, archive, 'xl/_rels/workbook.xml.rels');
    if (workbookText === null || relationsText === null) return failure('notXlsx');
    const workbook = parse(workbookText);
    const relations = parse(relationsText);
    if (!workbook || !relations) return failure('badXlsx', 'workbook');
    const parts = locate(workbook, relations, sheetName || '');
    if (parts.error) return parts;
    const shared = [];
    if (parts.sharedStringsPath) {
      const sharedText = await read(bytes, archive, parts.sharedStringsPath);
      if (sharedText === null) return failure('badXlsx', parts.sharedStringsPath);
      const document = parse(sharedText);
      if (!document) return failure('badXlsx', 'sharedStrings');
      for (const item of children(child(document, 'sst'), 'si')) shared.push(text(item));
    }
    const sheetText = await read(bytes, archive, parts.sheetPath);
    if (sheetText === null) return failure('badXlsx', parts.sheetPath);
    const document = parse(sheetText);
    if (!document) return failure('badXlsx', 'worksheet');
    const flat = [];
    for (const row of children(child(child(document, 'worksheet'), 'sheetData'), 'row')) {
      flat.push('r', row.getAttribute('r') || '', '', '');
      for (const c of children(row, 'c')) {
        const type = c.getAttribute('t') || '';
        const value = type === 'inlineStr' ? text(child(c, 'is')) : (child(c, 'v') ? child(c, 'v').textContent : '');
        const reference = c.getAttribute('r');
        flat.push(reference === null ? 'c' : 'C', reference || '', type, value);
      }
    }
    return {shared, cells: flat};
  }

  return {cells};
})();
