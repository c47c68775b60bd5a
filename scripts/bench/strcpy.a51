; Hand-written 8051 assembly of the kernel of the C file beside it, with
; the same result in DPTR when `done` is reached.  The benchmark counts the
; code bytes from `kernel` to `kernel_end` and the cycles from the call of
; `kernel` to `done`.
; A string copied from code space into external data: its length plus 256
; times its last character: 26411.
BUFFER	EQU	0			; 64 bytes of external data, page 0
	CSEG	AT	0
	LJMP	start
start:	MOV	SP,#07H
	LCALL	kernel
done:	SJMP	done

kernel:	MOV	DPTR,#text
	MOV	P2,#HIGH(BUFFER)
	MOV	R0,#LOW(BUFFER)
	MOV	R7,#0			; n
copy:	MOV	A,R7
	MOVC	A,@A+DPTR
	MOVX	@R0,A
	JZ	copied
	INC	R0
	INC	R7
	SJMP	copy
copied:	DEC	R0
	MOVX	A,@R0			; the last character
	MOV	DPH,A
	MOV	DPL,R7
	RET
kernel_end:
text:	DB	'the quick brown fox jumps over the lazy dog',0
	END
