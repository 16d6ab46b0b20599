// The page: a data file chosen or dropped, its columns and roles shown, the
// controls turned into the options of `zelvant analyze`, and the same page as
// its --format html shown below, made again on every change. Everything runs
// here: the analysis is the command's own C++ compiled to WebAssembly
// (createZelvant, the module inlined before this script).
(function () {
  'use strict';

  let moduleReady = createZelvant();
  const locale = () => (navigator.language || 'en');

  // Whether the bytes are a zip archive (an xlsx workbook).
  function isZip(bytes) {
    return bytes.length >= 4 && bytes[0] === 0x50 && bytes[1] === 0x4b && bytes[2] === 0x03 &&
      bytes[3] === 0x04;
  }

  // The data as the module takes it: a string stays a string (its UTF-8),
  // bytes (an ArrayBuffer, a typed array, a Blob or File) become a Uint8Array.
  async function dataOf(data) {
    if (typeof data === 'string') return data;
    if (data instanceof ArrayBuffer) return new Uint8Array(data);
    if (ArrayBuffer.isView(data)) return new Uint8Array(data.buffer, data.byteOffset, data.byteLength);
    if (typeof Blob !== 'undefined' && data instanceof Blob) return new Uint8Array(await data.arrayBuffer());
    throw new TypeError('zelvant: the data is a string, an ArrayBuffer, a typed array or a Blob');
  }

  // One run of the command: {exitStatus, output, messages}. An xlsx workbook
  // is unzipped here (zelvantXlsx, xlsx.js) and its cells handed to the
  // module's table of cells.
  async function run(data, fileName, options) {
    const module = await moduleReady;
    const bytes = await dataOf(data);
    const name = fileName || (typeof data === 'object' && data && data.name) || 'data';
    try {
      if (typeof bytes !== 'string' && isZip(bytes) && typeof zelvantXlsx !== 'undefined') {
        const cells = await zelvantXlsx.cells(bytes, (options && options.sheet) || '');
        if (cells.error) {
          return module.runCells(null, cells.error, name, options || {}, locale());
        }
        return module.runCells(cells, null, name, options || {}, locale());
      }
      return module.run(bytes, name, options || {}, locale());
    } catch (error) {
      // The module stopped (out of memory, say) and cannot run again: a new
      // one for the next run.
      moduleReady = createZelvant();
      throw error;
    }
  }

  // The object `zelvant analyze --format json` prints for the same data and
  // options; a failure rejects with the command's messages and exit status.
  async function analyze(data, options, fileName) {
    const outcome = await run(data, fileName, Object.assign({}, options, {format: 'json'}));
    if (outcome.exitStatus !== 0) {
      const error = new Error(outcome.messages.join('\n'));
      error.exitStatus = outcome.exitStatus;
      error.messages = outcome.messages;
      throw error;
    }
    return JSON.parse(outcome.output);
  }

  window.zelvant = {ready: moduleReady.then(() => true), analyze, run};

  // ---- The page ----------------------------------------------------------
  const words = {
    en: {
      title: 'Meta-analysis', privacy: 'Your file is analysed in this page; nothing is sent anywhere.',
      choose: 'Choose or drop a data file (CSV, TSV, European CSV, xlsx)', model: 'Model',
      measure: 'Measure', method: 'Method', knappHartung: 'Knapp–Hartung', level: 'Level %',
      lang: 'Language', groups: 'Subgroups and moderators', by: 'Subgroup column',
      label: 'Study label', moderators: 'Moderators', questions: 'Questions',
      leaveOneOut: 'Leave one out', influence: 'Influence', cumulative: 'Cumulative',
      delimiter: 'Delimiter', decimal: 'Decimal mark', columns: 'Columns and roles',
      header: 'Column', role: 'Role', auto: 'auto', none: 'none', found: 'found',
      studies: (k, ms) => `${k} rows read, analysed in ${ms} ms`, failed: 'The analysis stopped:',
    },
    'zh-TW': {
      title: '統合分析', privacy: '檔案只在本頁中分析,不會傳送到任何地方。',
      choose: '選擇或拖放資料檔(CSV、TSV、歐式 CSV、xlsx)', model: '模型',
      measure: '效果量', method: '模型方法', knappHartung: 'Knapp–Hartung', level: '信賴水準 %',
      lang: '語言', groups: '次群組與調節變項', by: '次群組欄', label: '研究名稱欄',
      moderators: '調節變項', questions: '進一步分析', leaveOneOut: '逐一剔除',
      influence: '影響力', cumulative: '累積', delimiter: '分隔符號', decimal: '小數點',
      columns: '欄與角色', header: '欄', role: '角色', auto: '自動', none: '無', found: '自動',
      studies: (k, ms) => `讀入 ${k} 列,分析費時 ${ms} 毫秒`, failed: '分析停止:',
    },
  };
  const measures = ['OR', 'RR', 'RD', 'PETO', 'MD', 'SMD', 'ROM', 'ZCOR', 'COR', 'PLO', 'PR', 'IRR', 'GEN'];
  const methods = ['REML', 'FE', 'DL', 'ML', 'PM', 'HS', 'SJ', 'HE', 'EB', 'MH', 'PETO'];

  const $ = (id) => document.getElementById(id);
  const state = {data: null, name: '', described: null, roles: [], pending: false, generation: 0};

  function say(key) {
    const lang = $('lang').value in words ? $('lang').value : 'en';
    return words[lang][key];
  }

  function option(select, value, text) {
    const o = document.createElement('option');
    o.value = value;
    o.textContent = text;
    select.appendChild(o);
    return o;
  }

  function fillSelect(select, values, first, keep) {
    const previous = keep ? select.value : '';
    select.textContent = '';
    if (first !== null) option(select, '', first);
    for (const v of values) option(select, v, v);
    if (previous && values.includes(previous)) select.value = previous;
  }

  function translate() {
    const lang = $('lang').value;
    document.documentElement.lang = lang;
    for (const element of document.querySelectorAll('[data-words]')) {
      const text = words[lang in words ? lang : 'en'][element.dataset.words];
      if (typeof text === 'string') element.textContent = text;
    }
  }

  // The options of the command from the controls.
  function optionsFromControls() {
    const options = {format: 'html', lang: $('lang').value, method: $('method').value};
    if ($('measure').value) options.measure = $('measure').value;
    for (const id of ['knappHartung', 'leaveOneOut', 'influence', 'cumulative']) {
      if ($(id).checked) options[id] = true;
    }
    const level = Number($('level').value);
    if ($('level').value !== '' && level !== 95) options.level = level;
    for (const id of ['by', 'label', 'delimiter', 'decimal']) {
      if ($(id).value) options[id] = $(id).value;
    }
    const moderators = [...$('moderators').querySelectorAll('input:checked')].map((i) => i.value);
    if (moderators.length) options.moderators = moderators.join(',');
    // The roles chosen by hand (those that differ from what was found).
    const described = state.described;
    if (described) {
      const given = [];
      described.headers.forEach((header, c) => {
        const role = state.roles[c];
        const found = described.roles[c];
        if (role && role !== found && role !== 'study') given.push(`${role}=${header}`);
        // A role found that was set to none, and given to no other column:
        // the role gets no column (ROLE= with no header).
        if (!role && found && !state.roles.includes(found)) given.push(`${found}=`);
      });
      if (given.length) options.columns = given.join(',');
      const study = state.roles.indexOf('study');
      if (study >= 0 && described.roles[study] !== 'study' && !options.label) {
        options.label = described.headers[study];
      }
    }
    return options;
  }

  function showMessages(lines) {
    const box = $('messages');
    if (!lines || lines.length === 0) {
      box.hidden = true;
      box.textContent = '';
      return;
    }
    box.hidden = false;
    box.textContent = lines.join('\n');
  }

  function showReport(html) {
    const frame = $('report');
    if (html === null) {
      frame.hidden = true;
      frame.srcdoc = '';
      return;
    }
    frame.hidden = false;
    frame.srcdoc = html;
  }

  // The table of columns and roles, from describe().
  async function describe() {
    const module = await moduleReady;
    const options = {delimiter: $('delimiter').value, decimal: $('decimal').value};
    let described = null;
    if (typeof state.data === 'string' || !isZip(state.data)) {
      described = module.describe(state.data, state.name, options);
    } else if (typeof zelvantXlsx !== 'undefined') {
      const cells = await zelvantXlsx.cells(state.data, '');
      if (!cells.error) described = module.describeCells(cells, options);
    }
    state.described = described;
    state.roles = described ? described.roles.slice() : [];
    const body = $('roles').tBodies[0];
    body.textContent = '';
    const headers = described ? described.headers : [];
    fillSelect($('by'), headers, say('none'), true);
    fillSelect($('label'), headers, say('auto'), true);
    const moderatorBox = $('moderators');
    for (const old of moderatorBox.querySelectorAll('label')) old.remove();
    headers.forEach((header, c) => {
      const row = body.insertRow();
      row.insertCell().textContent = header;
      const select = document.createElement('select');
      select.dataset.column = String(c);
      select.setAttribute('aria-label', `${say('role')}: ${header}`);
      option(select, '', '—');
      for (const role of described.roleNames) option(select, role, role);
      select.value = described.roles[c];
      select.addEventListener('change', () => {
        state.roles[c] = select.value;
        schedule();
      });
      row.insertCell().appendChild(select);
      const label = document.createElement('label');
      const box = document.createElement('input');
      box.type = 'checkbox';
      box.value = header;
      label.append(box, ' ', header);
      moderatorBox.appendChild(label);
    });
  }

  async function analyzeNow() {
    state.pending = false;
    if (state.data === null) return;
    const generation = ++state.generation;
    const options = optionsFromControls();
    const started = performance.now();
    let outcome;
    try {
      outcome = await run(state.data, state.name, options);
    } catch (error) {
      outcome = {exitStatus: 1, output: '', messages: [String(error && error.message || error)]};
    }
    if (generation !== state.generation) return;
    const ms = Math.round(performance.now() - started);
    if (outcome.exitStatus === 0) {
      showMessages(outcome.messages);
      showReport(outcome.output);
      $('status').textContent = say('studies')(state.described ? state.described.rows : '?', ms);
    } else {
      showReport(null);
      showMessages([say('failed')].concat(outcome.messages));
      $('status').textContent = '';
    }
  }

  function schedule() {
    if (state.pending) return;
    state.pending = true;
    setTimeout(analyzeNow, 0);
  }

  async function load(file) {
    state.data = new Uint8Array(await file.arrayBuffer());
    state.name = file.name;
    $('file-name').textContent = `${file.name} (${file.size} B)`;
    $('controls').hidden = false;
    try {
      await describe();
    } catch (error) {
      state.described = null;
    }
    schedule();
  }

  function start() {
    fillSelect($('measure'), measures, say('auto'), false);
    fillSelect($('method'), methods, null, false);
    const lang = locale().toLowerCase().startsWith('en') ? 'en' : 'zh-TW';
    $('lang').value = lang;
    translate();
    $('file').addEventListener('change', () => {
      if ($('file').files.length) load($('file').files[0]);
    });
    const drop = $('drop');
    for (const type of ['dragenter', 'dragover']) {
      document.addEventListener(type, (event) => {
        event.preventDefault();
        drop.classList.add('over');
      });
    }
    document.addEventListener('dragleave', () => drop.classList.remove('over'));
    document.addEventListener('drop', (event) => {
      event.preventDefault();
      drop.classList.remove('over');
      if (event.dataTransfer && event.dataTransfer.files.length) load(event.dataTransfer.files[0]);
    });
    $('controls').addEventListener('change', (event) => {
      if (event.target.id === 'lang') translate();
      if (event.target.id === 'delimiter' || event.target.id === 'decimal') {
        describe().then(schedule);
        return;
      }
      schedule();
    });
    $('controls').addEventListener('submit', (event) => event.preventDefault());
    $('report').addEventListener('load', () => {
      const frame = $('report');
      const doc = frame.contentDocument;
      if (doc && doc.documentElement) frame.style.height = `${doc.documentElement.scrollHeight + 20}px`;
    });
    moduleReady.catch((error) => showMessages([String(error)]));
  }

  if (document.readyState === 'loading') {
    document.addEventListener('DOMContentLoaded', start);
  } else {
    start();
  }
})();
